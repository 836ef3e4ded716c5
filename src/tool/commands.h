// The entries of plantool's commands, one a command file (cmd_NAME.cpp); plantool.cpp lists them in its table.
#pragma once

#include "tool/common.h"

const Command& StatsCommand();
const Command& CheckCommand();
const Command& DumpCommand();
const Command& InfoCommand();
const Command& LinksCommand();
const Command& FindCommand();
const Command& RenderCommand();
const Command& SvgCommand();
const Command& DemoCommand();
const Command& DiffCommand();
const Command& SiteCommand();
