// plantool's entry.
#include "tool/plantool.h"

// PlantoolMain's result becomes the process exit status without any change.
int main(int argc, char** argv) { return PlantoolMain(argc, argv); }
