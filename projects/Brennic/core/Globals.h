// The program-wide pointers to the one settings object and the one translator. The application
// object creates both during start-up and deletes them at exit.
#pragma once

class CParams;
class LanguageTranslator;

extern CParams* g_pParams;
extern LanguageTranslator* g_pTranslator;
