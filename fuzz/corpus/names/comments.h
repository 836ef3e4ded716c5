// head
/* a comment line */
#define ONE 1
// words here


#define TWO 2
#define TWO 3
#define DUP 2
