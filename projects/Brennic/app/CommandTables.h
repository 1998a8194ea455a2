// The main window's commands, menus and tool bars as data: every command once with its text keys
// and shortcut, the menus by resource number (128 stand-alone, 210 with a host application, 213
// column header, 168 topic, 318 spelling, 319 and 287 of the notes editor) and the tool bars by
// resource number (128 and 228 main, 313 tree, 183 formatting, 294 export, 322 layout).
#pragma once
#include "platform/ui/CommandRegistry.h"
#include "platform/ui/MenuTable.h"

#include <vector>

const std::vector<bn::ui::CommandInfo>& MainCommands();
// The menu of a resource number; an empty table for an unknown one.
const bn::ui::MenuTable& MenuResource(unsigned id);
// The buttons of a tool bar resource (0 a separator); empty for an unknown one.
const std::vector<unsigned>& ToolBarResource(unsigned id);
// Registers every command of MainCommands.
void RegisterMainCommands(bn::ui::CommandRegistry& registry);
