// planview's entry: start-up, the interactive run, shut-down.
#include "driver/loadmaq7.h"

int main(int argc, char** argv) {
  if (AnswerOption(argc, argv)) return 0;
  Tmap* map = nullptr;
  Init(argc, argv, &map);
  Exec(map);
  Terminate(map);
  return 0;
}
