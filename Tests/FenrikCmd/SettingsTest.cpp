#include "Dump.h"
#include "KnobFile.h"
#include "Number.h"
#include "TestSupport.h"
#include "Utf8.h"

using namespace TestSupport;

namespace
{

struct BadConfiguration
{
    const char *text;
    /// What the message begins with.
    const char *said;
};

constexpr BadConfiguration kBadConfigurations[] = {
    {"\n# x\nsorce = kernel", "line 3: there is no key \"sorce\""},
    {"source = Kernel", "line 1: \"Kernel\" is no source"},
    {"source", "line 1: it is neither"},
    {"writing = 1", "line 1: \"1\" is neither yes nor no"},
    {"writing =", "line 1: writing has no value"},
    {"writing = yes\r\nwriting = no", "line 2: writing is there a second time"},
    {"timeout = 0", "line 1: \"0\" is not a number from 1 to 3600"},
    {"password-file = x\npassword-descriptor = 3", "line 2: password-descriptor and password-file exclude each other"},
    {"password-descriptor = -1", "line 1: \"-1\" is not a number"},
    {"url = bmc.example", "line 1: the address of a Redfish service begins with https://"},
    {"url = https://me:secret@bmc.example/", "line 1: user and password do not belong into an address"},
};

TEST(Configuration, IsReadOrRefusedWithItsLine)
{
    const Configuration read = ParseConfiguration("; all keys\r\n source=redfish \nwriting = yes\nroot = /r\n"
                                                  "password-file = p w\nurl = https://bmc.example/x\n"
                                                  "netrc-file = n\nca-file = C:\\c\ninsecure = yes\n"
                                                  "system = 1 = 2\ntimeout = 0x10\nlanguage = de",
                                                  "/d/");
    EXPECT_EQ(read.source, SourceKind::Redfish);
    EXPECT_TRUE(read.isWritingAllowed && read.redfish.isInsecure);
    EXPECT_EQ(read.kernel.root + " " + read.kernel.passwordFile, "/r /d/p w");
    EXPECT_EQ(read.redfish.url + " " + read.redfish.netrcFile + " " + read.redfish.caFile,
              "https://bmc.example/x /d/n C:\\c");
    EXPECT_EQ(read.redfish.system + " " + read.redfish.language, "1 = 2 de");
    EXPECT_EQ(read.redfish.timeoutSeconds, 16U);
    EXPECT_EQ(ParseConfiguration("password-descriptor = 3\n", "").kernel.passwordDescriptor, 3);
    for (const BadConfiguration &bad : kBadConfigurations)
    {
        try
        {
            ParseConfiguration(bad.text, "");
            ADD_FAILURE() << bad.text;
        }
        catch (const ToolError &error)
        {
            EXPECT_EQ(error.Code(), ExitCode::Unreadable);
            EXPECT_TRUE(std::string(error.what()).starts_with(bad.said)) << error.what();
        }
    }
}

TEST(Configuration, TheEnvironmentChoosesTheSource)
{
    Configuration configuration = ParseConfiguration("root = /r\nurl = https://a", "");
    ChooseSource(configuration, "kernel");
    EXPECT_EQ(configuration.kernel.root, "/r");
    ChooseSource(configuration, "kernel:/x:y");
    EXPECT_EQ(configuration.kernel.root, "/x:y");
    ChooseSource(configuration, "redfish:https://b:8443");
    EXPECT_EQ(configuration.redfish.url, "https://b:8443");
    ChooseSource(configuration, "simulated");
    EXPECT_EQ(configuration.source, SourceKind::Simulated);
    for (const char *const bad : {"kernal", "kernel:", "simulated:x", "redfish:b", "Redfish:https://b"})
        EXPECT_THROW(ChooseSource(configuration, bad), ToolError) << bad;
}

TEST(Settings, TextsAreMadeFit)
{
    const std::pair<std::string, int> cases[] = {
        {"\xA3\x97", 2}, {"\xC0\xAF", 2},         {"\xE0\x80\x80", 3},       {"\xED\xA0\x80", 3},
        {"\xC3", 1},     {"\xF4\x90\x80\x80", 4}, {std::string(1, '\0'), 1}, {"\x0B\r\xEF\xBF\xBE", 5}};
    for (const auto &[bytes, replaced] : cases)
    {
        std::string expected = "\xC3\xA9\t\n";
        for (int count = 0; count < replaced; ++count)
            expected += "\xEF\xBF\xBD";
        EXPECT_EQ(FittingText("\xC3\xA9\t\n" + bytes), expected) << testing::PrintToString(bytes);
    }
}

TEST(Settings, NumbersMayBeNegative)
{
    const std::pair<const char *, const char *> cases[] = {{"-5", "-5"},
                                                           {"0x1f", "0x1F"},
                                                           {"-0x10", "-16"},
                                                           {"9223372036854775807", "0x7FFFFFFFFFFFFFFF"},
                                                           {"-9223372036854775808", "-9223372036854775808"}};
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(SignedText(ParseSignedNumber(text).value_or(0)), shown);
    for (const char *const bad : {"", "-", "--1", "+1", "9223372036854775808", "-9223372036854775809", "1 "})
        EXPECT_EQ(ParseSignedNumber(bad), std::nullopt) << bad;
}

/// A machine with a setting of each kind, as odd as a source can make them.
class OddSource : public SettingsSource
{
public:
    std::string Status() override { return "It is there."; }
    std::vector<std::pair<std::string, std::string>> Machine() override { return {{"source", "odd \"1\"\x01"}}; }
    bool ValuesNeedRights() override { return true; }
    std::optional<std::size_t> PendingCount() override { return std::nullopt; }
    std::string Program(const std::vector<Assignment> & /*assignments*/) override { return ""; }
    PendingSettings Pending() override { return {}; }
    std::string Reset(const std::string & /*what*/) override { return ""; }

    void List(const SettingVisitor &visit) override
    {
        Setting level;
        level.kind = SettingKind::Numeric;
        level.sourceKind = "integer";
        level.name = "Level";
        level.page = "A--B-";
        level.currentValue = "-4";
        level.limits = {-10, 20, 3, {}, {}};
        level.isSigned = true;
        level.size = 8;
        Setting label;
        label.sourceKind = "string";
        label.name = "Label";
        label.prompt = "\xC3\xA9\xE9<\t\r\x1B";
        label.page = level.page;
        label.state = SettingState::Hidden;
        label.limits.minLength = 2;
        label.limits.maxLength = 3;
        label.unreadable = "permission denied";
        Setting fixed;
        fixed.kind = SettingKind::OneOf;
        fixed.name = "Fixed";
        fixed.choices = {{"Off", 0}, {"On", 1}};
        fixed.currentValue = "On!";
        fixed.defaultValue = "0x0";
        fixed.pendingValue = "0x1";
        fixed.isReadOnly = true;
        for (Setting *const setting : {&level, &label, &fixed})
        {
            if (!visit(*setting))
                return;
        }
    }
};

TEST(Settings, DumpSaysAllThatASourceSays)
{
    OddSource source;
    std::string dump;
    std::size_t count = 0;
    ASSERT_TRUE(WriteDump(
        source, "SYSTEM", [&](std::string_view piece) { return !dump.append(piece).empty(); }, count));
    EXPECT_EQ(count, 3U);
    EXPECT_EQ(
        dump,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SYSTEM>\n"
        "\t<platform source=\"odd &quot;1&quot;\xEF\xBF\xBD\"/>\n\t<biosknobs valuesNeedRights=\"TRUE\">\n"
        "\t\t<!-- Setup page: A- -B- -->\n"
        "\t\t<knob type=\"scalar\" setupType=\"numeric\" name=\"Level\" varstoreIndex=\"0x00\" prompt=\"\" "
        "description=\"\" UqiVal=\"0xAA8AA81AD6F055FD\" size=\"8\" offset=\"0x0000\" depex=\"TRUE\" "
        "SetupPgPtr=\"A--B-\" CurrentVal=\"-4\" kind=\"integer\" signed=\"TRUE\" min=\"-10\" max=\"20\" "
        "step=\"3\"/>\n"
        "\t\t<knob type=\"string\" setupType=\"text\" name=\"Label\" varstoreIndex=\"0x00\" "
        "prompt=\"\xC3\xA9\xEF\xBF\xBD&lt;&#9;\xEF\xBF\xBD\xEF\xBF\xBD\" description=\"\" "
        "UqiVal=\"0x5590DBF7E425789D\" size=\"0\" offset=\"0x0000\" depex=\"TRUE\" SetupPgPtr=\"A--B-\" "
        "CurrentVal=\"\" kind=\"string\" minLength=\"2\" maxLength=\"3\" state=\"hidden\" "
        "unreadable=\"permission denied\"/>\n"
        "\t\t<!-- Setup page:  -->\n"
        "\t\t<knob type=\"scalar\" setupType=\"oneof\" name=\"Fixed\" varstoreIndex=\"0x00\" prompt=\"\" "
        "description=\"\" UqiVal=\"0xD319AAE1401F1E19\" size=\"0\" offset=\"0x0000\" depex=\"TRUE\" SetupPgPtr=\"\" "
        "default=\"0x0\" CurrentVal=\"On!\" PendingVal=\"0x1\" readOnly=\"TRUE\">\n"
        "\t\t\t<options>\n\t\t\t\t<!-- the current value is none of these -->\n"
        "\t\t\t\t<option text=\"Off\" value=\"0x0\"/>\n\t\t\t\t<option text=\"On\" value=\"0x1\"/>\n"
        "\t\t\t</options>\n\t\t</knob>\n\t</biosknobs>\n</SYSTEM>\n");
}

struct LimitCase
{
    const char *knobFile;
    /// The value as a dump has it, or, behind "!", what is wrong with it.
    const char *outcome;
};

constexpr LimitCase kLimitCases[] = {
    {"Level=-7", "-7"},
    {"Level=0x5", "0x5"},
    {"Level=-11", "!line 1: Level: -11 is less than the least number, -10"},
    {"Level=21", "!Level: 21 is more than the largest number, 20"},
    {"Level=-8", "!Level: -8 is not one of the steps of 3 from -10"},
    {"Level=x", "!\"x\" is not a number"},
    {"Label=\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
    {"Label=a", "!the text is shorter than 2 characters"},
    {"Label=abcd", "!the text is longer than 3 characters"},
    {"Fixed=On!", ""},
    {"Fixed=1", "!Fixed: it is read-only"},
};

TEST(Settings, KnobFilesKeepToTheLimits)
{
    OddSource source;
    for (const LimitCase &limit : kLimitCases)
    {
        std::string outcome;
        try
        {
            for (const Assignment &assignment :
                 ReadAssignments(limit.knobFile, [&](const SettingVisitor &visit) { source.List(visit); }))
                outcome += assignment.value;
        }
        catch (const ToolError &error)
        {
            outcome = std::string("!") + error.what();
        }
        const std::string expected = limit.outcome;
        EXPECT_TRUE(expected.starts_with('!') ? outcome.find(expected.substr(1)) != std::string::npos
                                              : outcome == expected)
            << limit.knobFile << ": " << outcome;
    }
}

} // namespace
