// The program driver: start-up, run and shut-down in their fixed order.
#pragma once

#include "map/maptypes.h"

// When the first argument is exactly --help or --version: prints the usage or the version
// on standard output and returns true, having opened nothing. False for any other command line.
bool AnswerOption(int argc, char** argv);
// The map file the command line names: the first argument, or the one after a first
// argument of exactly "--" (for names that start with '-'); "e1l1.map" when there is none.
const char* MapFileName(int argc, char** argv);

void Init(int argc, char** argv, Tmap** map);
void Exec(Tmap* map);
void Terminate(Tmap* map);
