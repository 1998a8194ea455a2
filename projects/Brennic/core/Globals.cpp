#include "Brennic/core/Globals.h"

CParams* g_pParams = nullptr;
LanguageTranslator* g_pTranslator = nullptr;
