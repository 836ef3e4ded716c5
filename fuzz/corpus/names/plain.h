// invented
#define GLOWBUG 1
#define PEBBLE 40
// Values rise down the list with wide gaps between them.
#define ROAMER 1700
#define LAST 2000
