// The registry scripts compiled into the program from projects/Brennic/res.
#pragma once

extern const char* const g_szBrennicScript;       // Brennic.rgs: AppID and the program's keys
extern const char* const g_szBNApplicationScript; // BNApplication.rgs: the class BNApplication
