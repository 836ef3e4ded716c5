// plantool: the viewer's work without a window (statistics, dumps, checks, demo level, PNG).
#pragma once

int PlantoolMain(int argc, char** argv);
