// tabs
#define	TABBED	5
#define SPACED 6
// Two spaces before the name, three before the value, two trailing.
#define  TWO   7  

