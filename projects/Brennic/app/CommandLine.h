// The program's command line. Every argument that begins with "-" or "/" is a switch, matched on
// the rest: "Register"/"Regserver", "Unregister"/"Unregserver" and "Embedding"/"Automation" in any
// case; "p", "pt" and "dde" (exact case) are known and ignored, like every other switch. The
// document to open comes from the raw command line instead (DocumentPath); the maps named after it
// (FurtherDocuments) each open in a program of their own.
#pragma once
#include <string>
#include <vector>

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
    // The arguments after the program name, as given.
    std::vector<std::u16string> arguments;

    // The raw command line is exactly "QStart": open the quick-start map.
    bool IsQuickStart() const { return raw == u"QStart"; }
    // The document the raw command line names: its first token, a quoted one with its blanks, an
    // unquoted one up to the first blank; without quotes and trailing blanks. Empty for none.
    std::u16string DocumentPath() const;
    // The arguments after the first that do not begin with "-": the further maps a file manager
    // hands over when several are opened at once.
    std::vector<std::u16string> FurtherDocuments() const;
};
