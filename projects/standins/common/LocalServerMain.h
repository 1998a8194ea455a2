// The main function of a stand-in application: a local automation server of one class, started by
// its clients with -Embedding, registered with -RegServer and removed with -UnregServer.
#pragma once
#include "platform/com/Unknown.h"

#include <initializer_list>
#include <string_view>

namespace bn::standins
{

struct LocalServerInfo {
    const char* name;                          // in messages: "bnexcel"
    const CLSID* clsid;                        // the class served
    HRESULT (*getClassObject)(void** factory); // its IClassFactory
    // Registered in this order, removed in the reverse one; %MODULE% is the program's path.
    std::initializer_list<std::string_view> scripts;
    bool gui; // needs a GUI application (fonts, images), run off screen
};

// Whether `arg` is the switch `name`: "-Name" or "/Name", in any case.
bool isSwitch(const char* arg, std::string_view name);

// Writes (install) or removes the program's registration scripts, %MODULE% being the program's path;
// a failure is told on stderr. 0 when done, 1 otherwise.
int registerScripts(const char* name, std::initializer_list<std::string_view> scripts, bool install);

// The exit status: 0 after a registration or when the client is done, 1 when the start fails, 2
// for a command line without a switch this program knows.
int runLocalServer(int argc, char** argv, const LocalServerInfo& info);

} // namespace bn::standins
