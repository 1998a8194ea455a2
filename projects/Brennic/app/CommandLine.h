// The program's command line. Every argument that begins with "-" or "/" is a switch, matched on
// the rest: "Register"/"Regserver", "Unregister"/"Unregserver" and "Embedding"/"Automation" in any
// case; "p", "pt" and "dde" (exact case) are known and ignored, like every other switch. The
// document to open comes from the raw command line instead (DocumentPath).
#pragma once
#include <string>

class CommandLine
{
  public:
    static CommandLine Parse(int argc, char** argv);

    bool registerServer = false;
    bool unregisterServer = false;
    bool automation = false; // started by the automation runtime
    // The text after the program name: the arguments joined by blanks, an argument holding a blank
    // in double quotes.
    std::u16string raw;

    // The raw command line is exactly "QStart": open the quick-start map.
    bool IsQuickStart() const { return raw == u"QStart"; }
    // The document the raw command line names: its first token, a quoted one with its blanks, an
    // unquoted one up to the first blank; without quotes and trailing blanks. Empty for none.
    std::u16string DocumentPath() const;
};
