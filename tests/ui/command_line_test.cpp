/*
 * Passes argument lists straight to the parser and checks the result it returns, with no window or
 * driver running. Each list begins with the program name, as on a real command line. Good probes
 * come back in order as address and port, and a refused argument leaves its reason in the error
 * text.
 */
#include <gtest/gtest.h>

#include "driver/command_line.h"

using namespace orvex;

TEST(CommandLine, ProbesAndPreferencePathAreReadInOrder) {
    const CommandLine cl = parseCommandLine({"orvex", "--probe", "127.0.0.1:40333", "--prefs", "p.txt",
                                             "--probe=10.0.0.2", "--probe", "192.168.4.1:3334", "--probe", "localhost:40334"});
    EXPECT_TRUE(cl.error.isEmpty()) << cl.error.toStdString();
    // A probe without a port gets 3333, and localhost becomes 127.0.0.1. The value may follow
    // after a space or an equals sign.
    EXPECT_EQ(cl.probes, (QStringList{"127.0.0.1:40333", "10.0.0.2:3333", "192.168.4.1:3334", "127.0.0.1:40334"}));
    EXPECT_EQ(cl.prefsPath, QStringLiteral("p.txt"));
}

TEST(CommandLine, BadArgumentsAreRefusedWithAReason) {
    // Each case names the piece of text that the error has to contain, so the user can see which
    // argument was refused.
    const struct {
        QStringList args;
        const char* mentions;
    } cases[] = {
        {{"orvex", "--probe"}, "--probe"},
        {{"orvex", "--probe", "engraver.local:3333"}, "engraver.local"},
        {{"orvex", "--probe", "localhostx"}, "localhostx"},
        {{"orvex", "--probe", "10.0.0.300"}, "10.0.0.300"},
        {{"orvex", "--probe", "10.0.0.2:0"}, "10.0.0.2:0"},
        {{"orvex", "--probe", "10.0.0.2:70000"}, "70000"},
        {{"orvex", "--probe", "0.0.0.0:3333"}, "0.0.0.0"},
        {{"orvex", "--prefs"}, "--prefs"},
        {{"orvex", "--prefs="}, "--prefs"},
        {{"orvex", "--fullscreen"}, "--fullscreen"},
    };
    for (const auto& c : cases) {
        const CommandLine cl = parseCommandLine(c.args);
        EXPECT_TRUE(cl.error.contains(QLatin1String(c.mentions))) << c.args.join(' ').toStdString() << " -> "
                                                                   << cl.error.toStdString();
    }
}

TEST(CommandLine, HelpIsRecognisedAndNothingElseIsNeeded) {
    EXPECT_TRUE(parseCommandLine({"orvex", "--help"}).help);
    const CommandLine none = parseCommandLine({"orvex"});
    EXPECT_FALSE(none.help);
    EXPECT_TRUE(none.error.isEmpty());
    EXPECT_TRUE(none.probes.isEmpty());
    EXPECT_TRUE(none.prefsPath.isEmpty());
}
