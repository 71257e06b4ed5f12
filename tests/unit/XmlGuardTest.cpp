/*
 * Runs XmlGuard over three forms of input: plain text, the binary block that holds a plug-in's
 * state, and a file on disk. Accepted text is held against what JUCE's own parser makes of it, so
 * the guard may refuse input but must not change its meaning. The hostile cases come from a shared
 * table and go through all three forms, with the exact verdict checked only for plain text. The
 * accepted cases and the sample state are built here.
 */
#include "engine/XmlGuard.h"
#include "support/HostileXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using quarn::XmlGuard;
using testsupport::HostileXml;
using testsupport::repeated;
using Verdict = XmlGuard::Verdict;

namespace
{
// The length is passed on its own, so a zero byte inside a case reaches the guard instead of
// ending the text.
std::unique_ptr<juce::XmlElement> parseBytes (const std::string& s) { return XmlGuard::parse (s.data(), s.size()); }

Verdict checkBytes (const std::string& s) { return XmlGuard::check (s.data(), s.size()); }

// A state as the plug-in writes it, with a name that needs every kind of escaping and bytes of
// every UTF-8 length.
juce::XmlElement stateElement()
{
    juce::ValueTree tree ("PARAMS");
    tree.setProperty ("mordalePresetName", juce::String::fromUTF8 ("A&B <\"x'> \xc3\xbc \xe2\x82\xac \xf0\x9f\x8e\x9b"),
                      nullptr);
    // 30.5 and 0.25 are exact in binary and 0.1 is not, so the values cover both kinds of number
    // on their way through text.
    for (const auto& [id, value] : { std::pair { "drive", 30.5 }, { "mix", 0.25 }, { "duckAttack", 0.1 } })
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", id, nullptr);
        child.setProperty ("value", value, nullptr);
        tree.appendChild (child, nullptr);
    }
    // createXml returns an owning pointer that dies with this statement, so the element is copied
    // out of it.
    return *tree.createXml();
}

std::string utf8Of (const juce::String& s) { return s.toStdString(); }

struct AcceptedXml
{
    // Becomes the test's name suffix in GoogleTest, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::string bytes;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside AcceptedXml. It
// makes a failure show the case's name.
void PrintTo (const AcceptedXml& c, std::ostream* os) { *os << c.name; }

std::vector<AcceptedXml> acceptedCases()
{
    const std::string entry = "<PARAM id=\"drive\" value=\"40\"/>";
    // The outer PARAMS is one level and the PARAM elements add maxDepth - 1, which makes maxDepth
    // in all. With a limit of 4 that would be PARAMS around three nested PARAMs.
    const auto nestedToLimit = "<PARAMS>" + repeated ("<PARAM>", (size_t) XmlGuard::maxDepth - 1)
                               + repeated ("</PARAM>", (size_t) XmlGuard::maxDepth - 1) + "</PARAMS>";
    const auto exactlyAtLimit = [&]
    {
        // The same document with an empty comment, 8 + 30 + 7 + 9 = 54 bytes long. Filling the
        // comment with maxTextBytes - 54 characters brings the whole text to the limit exactly.
        const std::string frame = "<PARAMS>" + entry + "<!---->" + "</PARAMS>";
        return "<PARAMS>" + entry + "<!--" + std::string (XmlGuard::maxTextBytes - frame.size(), 'x') + "-->"
               + "</PARAMS>";
    }();
    const auto state = stateElement();

    // The measure is what JUCE reads, not the XML standard: white space before the declaration, an
    // empty declaration and "]]>" in plain text are not well-formed, yet belong here. In
    // CodePoints, 1114111 is 0x10FFFF in decimal, the highest code point there is.
    return {
        { "WrittenWithDeclaration", utf8Of (state.toString()) },
        { "WrittenAsInAChunk", utf8Of (state.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())) },
        { "ByteOrderMark", "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS>" + entry + "</PARAMS>" },
        { "WhiteSpaceBeforeDeclaration", "\n  <?xml version=\"1.0\"?>\n<PARAMS/>\n" },
        { "EmptyDeclaration", "<?xml?><PARAMS/>" },
        { "CommentsAround", "<!-- before --><PARAMS><!-- inside -->" + entry + "</PARAMS><!-- after -->\n" },
        { "CommentHoldingMarkup", "<PARAMS><!-- <!DOCTYPE x> <?x?> &undefined; <a> -->" + entry + "</PARAMS>" },
        { "CdataSection", "<PARAMS><![CDATA[<not> &markup;]]>" + entry + "</PARAMS>" },
        { "PredefinedEntities", "<PARAMS n=\"&amp;&lt;&gt;&quot;&apos;\">&amp;&lt;&gt;&quot;&apos;</PARAMS>" },
        { "CodePoints", "<PARAMS n=\"&#65;&#x42;&#X43;&#1114111;&#x10FFFF;&#0000065;&#x000041;\"/>" },
        { "SingleQuotes", "<PARAMS n='say \"hi\"' m=\"it's\"/>" },
        { "SpacedAttributes", "<PARAMS\r\n\tn = \"1\"\r\n\tm\t=\t'2' />" },
        { "GreaterThanInText", "<PARAMS>a > b ]]> c</PARAMS>" },
        { "NamesWithPunctuation", "<ns:PARAMS _a.b-c1=\"1\"><x.y-z_0/></ns:PARAMS>" },
        { "FourByteCharacters", "<PARAMS n=\"\xf0\x9f\x8e\x9b\xf4\x8f\xbf\xbf\">\xe2\x82\xac\xc2\xa0</PARAMS>" },
        { "NestedToTheLimit", nestedToLimit },
        { "ExactlyAtTheSizeLimit", exactlyAtLimit },
    };
}

class AcceptedText : public ::testing::TestWithParam<AcceptedXml> {};
class HostileText : public ::testing::TestWithParam<HostileXml> {};
} // namespace

TEST (XmlGuardCases, ReachTheLimitsTheyAreNamedAfter)
{
    // Both cases are found by name, so renaming one in its table means changing it here too.
    for (const auto& c : acceptedCases())
        if (std::string (c.name) == "ExactlyAtTheSizeLimit")
            EXPECT_EQ (c.bytes.size(), XmlGuard::maxTextBytes);
    for (const auto& c : testsupport::hostileXmlCases())
        if (std::string (c.name) == "OneByteTooLarge")
            EXPECT_EQ (c.bytes.size(), XmlGuard::maxTextBytes + 1);
}

// Whatever the guard lets through, JUCE's parser reads exactly as it would have on its own.
TEST_P (AcceptedText, PassesAndParsesAsJuceParsesIt)
{
    const auto& bytes = GetParam().bytes;
    ASSERT_EQ (checkBytes (bytes), Verdict::accepted) << XmlGuard::describe (checkBytes (bytes));

    // The byte order mark decodes to the single character U+FEFF. It is cut off for the reference
    // parse only; both guard calls below still receive it.
    auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    if (text.startsWithChar ((juce::juce_wchar) 0xfeff))
        text = text.substring (1);
    const auto expected = juce::parseXML (text);
    ASSERT_NE (expected, nullptr);

    const auto fromBytes = parseBytes (bytes);
    ASSERT_NE (fromBytes, nullptr);
    // The false argument makes the order of attributes count as well.
    EXPECT_TRUE (fromBytes->isEquivalentTo (expected.get(), false));

    const auto fromString = XmlGuard::parse (juce::String::fromUTF8 (bytes.data(), (int) bytes.size()));
    ASSERT_NE (fromString, nullptr);
    EXPECT_TRUE (fromString->isEquivalentTo (expected.get(), false));
}

INSTANTIATE_TEST_SUITE_P (Texts, AcceptedText, ::testing::ValuesIn (acceptedCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_P (HostileText, IsRefusedForItsReason)
{
    const auto& c = GetParam();
    // Comparing the verdict, not just the refusal, shows when a case is stopped by a different
    // rule from the one it was written for.
    EXPECT_EQ (checkBytes (c.bytes), c.verdict)
        << "got " << XmlGuard::describe (checkBytes (c.bytes)) << ", expected " << XmlGuard::describe (c.verdict);
    EXPECT_EQ (parseBytes (c.bytes), nullptr);
}

INSTANTIATE_TEST_SUITE_P (Texts, HostileText, ::testing::ValuesIn (testsupport::hostileXmlCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (XmlGuard, RefusesNothingAtAll)
{
    // Empty input counts as a missing root element rather than as malformed text, and a null
    // pointer is allowed when the size is 0.
    EXPECT_EQ (XmlGuard::check (nullptr, 0), Verdict::noRootElement);
    EXPECT_EQ (checkBytes (""), Verdict::noRootElement);
    EXPECT_EQ (XmlGuard::check (juce::String()), Verdict::noRootElement);
    EXPECT_EQ (XmlGuard::parse (juce::String()), nullptr);
}

TEST (XmlGuard, TheSizeLimitComesBeforeReadingAnyByte)
{
    // A length far beyond the buffer would be read if the size were not checked first.
    const char one = '<';
    EXPECT_EQ (XmlGuard::check (&one, XmlGuard::maxTextBytes + 1), Verdict::tooLarge);
    // The largest size_t: adding 1 to it wraps to 0, so a limit check that adds before comparing
    // would let it through.
    EXPECT_EQ (XmlGuard::check (&one, (size_t) -1), Verdict::tooLarge);
}

TEST (XmlGuard, EveryVerdictHasItsOwnDescription)
{
    std::set<std::string> texts;
    // The walk relies on accepted being the first verdict, malformed the last, and the values
    // between having no gaps. A verdict added after malformed would not be reached.
    for (int v = (int) Verdict::accepted; v <= (int) Verdict::malformed; ++v)
        EXPECT_TRUE (texts.insert (XmlGuard::describe ((Verdict) v)).second) << v;
}

//==============================================================================
namespace
{
// Lays out four bytes of magic, four of length, the text and an optional zero byte. The length is
// written as given, whatever the size of the text, so a test can make the header disagree with the
// content.
juce::MemoryBlock blockOf (uint32_t magic, uint32_t length, const std::string& bytes, bool terminator = true)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.write (bytes.data(), bytes.size());
    if (terminator)
        out.writeByte (0);
    return out.getMemoryBlock();
}

constexpr uint32_t magic = 0x21324356;

std::unique_ptr<juce::XmlElement> parseBlock (const juce::MemoryBlock& block)
{
    return XmlGuard::parseBinary (block.getData(), block.getSize());
}
} // namespace

TEST (XmlGuardBinary, ReadsWhatTheProcessorWritesAsJuceDoes)
{
    const auto state = stateElement();
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);

    const auto expected = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (expected, nullptr);
    const auto parsed = parseBlock (block);
    ASSERT_NE (parsed, nullptr);
    // The first comparison ties the guard to JUCE's reader, the second to the element that was
    // written, so a loss common to both readers would show too.
    EXPECT_TRUE (parsed->isEquivalentTo (expected.get(), false));
    EXPECT_TRUE (parsed->isEquivalentTo (&state, false));
}

TEST (XmlGuardBinary, FollowsJucesHeaderRules)
{
    // 47 bytes long, so a block without terminator is 8 + 47 = 55 bytes. A stated length of 1047
    // must be cut to 47, while 47 - 9 = 38 drops exactly the closing tag.
    const std::string text = "<PARAMS><PARAM id=\"drive\" value=\"40\"/></PARAMS>";
    const auto length = (uint32_t) text.size();

    // A length beyond the block: the text is what the block holds.
    const auto unterminated = blockOf (magic, length + 1000, text, false);
    const auto parsed = parseBlock (unterminated);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getChildByName ("PARAM")->getStringAttribute ("value"), "40");

    // A length shorter than the text: only that much is read, and it is not a whole element.
    EXPECT_EQ (parseBlock (blockOf (magic, length - 9, text)), nullptr);

    // Read as signed 32-bit numbers, 0x80000000 is the lowest value and 0xffffffff is -1. In the
    // last entry a length of 48 takes the zero byte into the text.
    const std::pair<const char*, juce::MemoryBlock> refused[] = {
        { "wrong magic", blockOf (0x21324357, length, text) },
        { "zero length", blockOf (magic, 0, text) },
        { "negative length", blockOf (magic, 0x80000000u, text) },
        { "largest length", blockOf (magic, 0xffffffffu, text) },
        { "header only", blockOf (magic, length, {}, false) },
        { "one byte of text beyond the header", blockOf (magic, 1, "<", false) },
        { "terminator counted as text", blockOf (magic, length + 1, text) },
    };
    for (const auto& [name, block] : refused)
        EXPECT_EQ (parseBlock (block), nullptr) << name;

    EXPECT_EQ (XmlGuard::parseBinary (nullptr, 100), nullptr);
    // Eight bytes of an otherwise readable block are the header alone, with no text behind it.
    EXPECT_EQ (XmlGuard::parseBinary (unterminated.getData(), 8), nullptr);
}

TEST (XmlGuardBinary, RefusesEveryHostileText)
{
    for (const auto& c : testsupport::hostileXmlCases())
    {
        // A larger size would turn negative as a signed 32-bit length, and the header would be
        // refused before the text mattered.
        if (c.bytes.size() > 0x7fffffff)
            continue;
        EXPECT_EQ (parseBlock (blockOf (magic, (uint32_t) c.bytes.size(), c.bytes)), nullptr) << c.name;
    }
}

//==============================================================================
namespace
{
// Owns one file on disk for the length of a test. The destructor deletes it even when a failed
// ASSERT leaves the test early.
struct TemporaryFile
{
    juce::File file = juce::File::createTempFile (".xml");
    ~TemporaryFile() { file.deleteFile(); }

    const juce::File& write (const std::string& bytes)
    {
        file.replaceWithData (bytes.data(), bytes.size());
        return file;
    }
};
} // namespace

TEST (XmlGuardFile, ReadsAPresetFileWithOrWithoutByteOrderMark)
{
    TemporaryFile temp;
    const auto text = utf8Of (stateElement().toString());
    const auto state = stateElement();
    // One file serves both rounds, since write replaces the earlier content.
    for (const auto& bytes : { text, "\xef\xbb\xbf" + text })
    {
        const auto parsed = XmlGuard::parseFile (temp.write (bytes));
        ASSERT_NE (parsed, nullptr);
        EXPECT_TRUE (parsed->isEquivalentTo (&state, false));
    }
}

TEST (XmlGuardFile, RefusesHostileMissingAndOversizedFiles)
{
    TemporaryFile temp;
    for (const auto& c : testsupport::hostileXmlCases())
        EXPECT_EQ (XmlGuard::parseFile (temp.write (c.bytes)), nullptr) << c.name;

    EXPECT_EQ (XmlGuard::parseFile (temp.write ({})), nullptr);
    // The path stays in temp.file after the deletion, which gives a well-formed path to a file
    // that does not exist. The default File below has no path at all.
    temp.file.deleteFile();
    EXPECT_EQ (XmlGuard::parseFile (temp.file), nullptr);
    EXPECT_EQ (XmlGuard::parseFile (juce::File()), nullptr);
}
