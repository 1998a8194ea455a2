#include "Brennic/treeview/TreeGlobals.h"

CTreeExtendedCtrl* g_pTreeCtrl = nullptr;
bool g_bEditingCaption = false;
