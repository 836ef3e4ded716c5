// planview's entry: start-up, the interactive run, shut-down.
#include "driver/loadmaq7.h"

int main(int argc, char** argv) {
  Tmap* map = nullptr;
  Init(argc, argv, &map);
  Exec(map);
  Terminate(map);
  return 0;
}
