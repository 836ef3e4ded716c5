// dos
#define GLOWBUG 1
#define PEBBLE 40
#define HIDDEN 9
