// The program's command line: its switches, the document it names and the further maps.
#include "Brennic/app/CommandLine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

CommandLine Parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "Brennic");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return CommandLine::Parse(int(argv.size()), argv.data());
}

TEST(CommandLine, SwitchesAfterADashOrASlashInAnyCase)
{
    struct Case {
        std::vector<std::string> args;
        bool reg, unreg, automation;
    };
    const Case cases[] = {
        {{"-RegServer"}, true, false, false},
        {{"/regserver"}, true, false, false},
        {{"-REGISTER"}, true, false, false},
        {{"/UnregServer"}, false, true, false},
        {{"-unregister"}, false, true, false},
        {{"-Embedding"}, false, false, true},
        {{"/automation"}, false, false, true},
        {{"-p", "-pt", "/dde", "-P", "-DDE", "-other"}, false, false, false}, // known or not: ignored
        {{"RegServer", "Embedding"}, false, false, false},                    // no prefix: no switch
        {{"/maps/Embedding"}, false, false, false},
    };
    for (const Case& c : cases) {
        const CommandLine line = Parse(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(line.registerServer, c.reg);
        EXPECT_EQ(line.unregisterServer, c.unreg);
        EXPECT_EQ(line.automation, c.automation);
    }
}

TEST(CommandLine, TheDocumentIsTheFirstTokenOfTheRawCommandLine)
{
    const std::pair<std::vector<std::string>, std::u16string> cases[] = {
        {{}, u""},
        {{"/maps/plan.bnp"}, u"/maps/plan.bnp"},
        {{"/maps/my plan.bnp", "second"}, u"/maps/my plan.bnp"}, // one argument: quoted in the raw line
        {{"/maps/plan.bnp", "more"}, u"/maps/plan.bnp"},
        {{"qstart"}, u"qstart"},
    };
    for (const auto& [args, path] : cases)
        EXPECT_EQ(Parse(args).DocumentPath(), path);
    // Long paths come whole, quoted or not.
    const std::string deep = "/maps/" + std::string(400, 'd') + "/plan.bnp";
    EXPECT_EQ(Parse({deep}).DocumentPath().size(), deep.size());
    EXPECT_EQ(Parse({deep + " copy"}).DocumentPath().size(), deep.size() + 5);
    EXPECT_TRUE(Parse({"QStart"}).IsQuickStart());
    EXPECT_FALSE(Parse({"qstart"}).IsQuickStart());
    EXPECT_FALSE(Parse({"QStart", "x"}).IsQuickStart());
}

// A file manager hands over every selected map: the first is this program's, each further argument
// that is no switch is another program's, whole, whatever it holds.
TEST(CommandLine, FurtherMapsAreTheArgumentsAfterTheFirstThatAreNoSwitches)
{
    const std::pair<std::vector<std::string>, std::vector<std::u16string>> cases[] = {
        {{}, {}},
        {{"/maps/plan.bnp"}, {}},
        {{"/maps/a.bnp", "/maps/my plan.bnp", "b.bn"}, {u"/maps/my plan.bnp", u"b.bn"}},
        {{"/maps/a.bnp", "-p", "", "/maps/\"q\".bnp"}, {u"/maps/\"q\".bnp"}},
        {{"-Embedding", "/maps/a.bnp"}, {u"/maps/a.bnp"}},
    };
    for (const auto& [args, further] : cases)
        EXPECT_EQ(Parse(args).FurtherDocuments(), further) << (args.empty() ? "" : args.front());
}

} // namespace
