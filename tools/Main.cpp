// tarnel-host: the project's own VST3 host. It loads Tarnel.vst3 as a DAW would and
// describes it, renders audio through it, and saves or restores its state.
#include "NksHostInterfaces.h"
#include "PluginHost.h"
#include "RawVst3Plugin.h"
#include "SignalRender.h"
#include "Vst3MemoryStream.h"

#include <iostream>

namespace
{
// Goes to standard output for help and to standard error after a usage mistake. The defaults named
// in the text are set separately in Options, so the two must be changed together.
const char* usage = R"(usage: tarnel-host <command> [options]

commands:
  describe                 print name, vendor, category, version, buses and parameters
  render                   render a signal or WAV file through the plug-in to a WAV file
  state-save <file>        save the plug-in state (after any --set) to a file
  state-load <file>        restore a state file, then print the parameters
  nks                      ask the edit controller for the NKS interfaces, print the property
                           answers and the metadata size; with --out, save the metadata document

options:
  --plugin <path>          the Tarnel.vst3 bundle (default: $TARNEL_VST3 or ~/.vst3/Tarnel.vst3)
  --set <name>=<value>     set a parameter, by name or id, in its own units ("drive=24",
                           "Mix=50") or normalised with a trailing n ("mix=0.5n"); repeatable
  --rate <Hz>              sample rate (default 48000)
  --block <samples>        block size (default 512)
  --mono                   use a mono main bus
  --in <file.wav>          input file for render (default: a generated signal)
  --signal <kind>          sine | noise | impulse | sweep | silence (default sine)
  --freq <Hz>              sine frequency (default 1000)
  --level <dBFS>           generated signal peak level (default -12)
  --seconds <s>            generated signal length (default 2)
  --out <file.wav>         output file for render (default tarnel-render.wav)
  --state <file>           restore this state before anything else
  --help                   this text
)";

// What the command line asks for. The initialisers are the defaults, and parse overwrites only
// what is given.
struct Options
{
    juce::String command, commandArg;
    juce::File plugin = tarnel_host::PluginHost::defaultBundle();
    juce::StringArray settings;
    double rate = 48000.0;
    int block = 512;
    bool mono = false;
    // An empty File means that the option was not given, which is what run tests for in and state.
    // This does not work for out, which has a default path.
    juce::File in, out { juce::File::getCurrentWorkingDirectory().getChildFile ("tarnel-render.wav") }, state;
    // Tells a given --out from the default path. Only nks needs it, as it writes a file only on
    // request; render writes one in any case.
    bool outGiven = false;
    juce::String signal = "sine";
    double freq = 1000.0, level = -12.0, seconds = 2.0;
};

// Walks the arguments once. Options may stand before or after the command; the first bare word is
// the command and the second its argument. The error text must be empty on entry, because the loop
// takes any text in it as a failure.
bool parse (const juce::StringArray& args, Options& o, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // Steps i forward so that the loop does not see the value again. It does not look at the
        // value, so "--level -12" works. At the end of the list it sets the error and returns an
        // empty text; the branch stores that, and the check at the end of the loop then stops the
        // parsing.
        auto next = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
            {
                error = a + " needs a value";
                return {};
            }
            return args[++i];
        };
        // A relative path is resolved against the working directory; getChildFile returns an
        // absolute path as it is.
        auto cwdFile = [] (const juce::String& p) { return juce::File::getCurrentWorkingDirectory().getChildFile (p); };

        // Returns at once, so help works even if later arguments are wrong.
        if (a == "--help" || a == "-h") { o.command = "help"; return true; }
        else if (a == "--plugin") o.plugin = cwdFile (next());
        else if (a == "--set") o.settings.add (next());
        else if (a == "--rate") o.rate = next().getDoubleValue();
        else if (a == "--block") o.block = next().getIntValue();
        else if (a == "--mono") o.mono = true;
        else if (a == "--in") o.in = cwdFile (next());
        else if (a == "--out") { o.out = cwdFile (next()); o.outGiven = true; }
        else if (a == "--state") o.state = cwdFile (next());
        else if (a == "--signal") o.signal = next();
        else if (a == "--freq") o.freq = next().getDoubleValue();
        else if (a == "--level") o.level = next().getDoubleValue();
        else if (a == "--seconds") o.seconds = next().getDoubleValue();
        else if (a.startsWith ("--")) { error = "unknown option " + a; return false; }
        else if (o.command.isEmpty()) o.command = a;
        else if (o.commandArg.isEmpty()) o.commandArg = a;
        else { error = "unexpected argument " + a; return false; }
        if (error.isNotEmpty())
            return false;
    }
    if (o.command.isEmpty())
        o.command = "help";
    // Text that is not a number converts to 0, so "--rate abc" is refused here too.
    if (o.rate <= 0.0 || o.block <= 0)
    {
        error = "--rate and --block must be positive";
        return false;
    }
    return true;
}

// Through the raw VST3 path: JUCE's hosting classes do not hand out the edit controller.
int runNks (const Options& o)
{
    namespace nh = tarnel_host::nks_host;
    // The interfaces fetched below belong to this plug-in, so it has to outlive their use.
    tarnel_host::RawVst3Plugin plugin;
    juce::String error;
    if (! plugin.load (o.plugin, error))
    {
        std::cerr << "tarnel-host: " << error << "\n";
        return 1;
    }
    void* p = nullptr;
    void* m = nullptr;
    if (plugin.queryController (nh::nks1PluginId, &p) != Steinberg::kResultOk
        || plugin.queryController (nh::nksMetadataPluginId, &m) != Steinberg::kResultOk)
    {
        std::cerr << "tarnel-host: the edit controller offers no NKS interfaces\n";
        return 1;
    }
    // Each pointer may only be cast to the interface whose id was asked for, since void* carries
    // no type to check against.
    auto* properties = static_cast<nh::INKS1Plugin*> (p);
    auto* metadata = static_cast<nh::INKSMetadataPlugin*> (m);

    std::cout << "NKS interfaces: present\n";
    for (const auto number : { 12, 13, 32 })
    {
        // Starting from -1 matters if an answer fills only part of the variable. Should 5 arrive
        // in the low four bytes, the full 64 bits would read as a negative number, but the 32-bit
        // cast below gives 5. Number 32 is printed at its full width.
        std::int64_t value = -1;
        const bool answered = properties->queryProperty (nh::propertyKey ('N', 'I', (Steinberg::uint16) number), 8, &value);
        std::cout << "  property " << number << ": "
                  << (answered ? juce::String (number == 32 ? value : (std::int64_t) (std::int32_t) value) : juce::String ("-"))
                  << "\n";
    }
    // Collects the document in memory, so its size can be reported without --out and no file is
    // touched if the call fails.
    tarnel_host::Vst3MemoryStream stream;
    const auto result = metadata->writeMetadata (&stream);
    std::cout << "metadata: " << (result == Steinberg::kResultOk ? "ok, " : "failed, ") << stream.bytes().size()
              << " bytes\n";
    int rc = result == Steinberg::kResultOk ? 0 : 1;
    if (rc == 0 && o.outGiven)
    {
        if (o.out.replaceWithData (stream.bytes().data(), stream.bytes().size()))
            std::cout << "wrote " << o.out.getFullPathName() << "\n";
        else
            rc = 1;
    }
    // Both references are given back while the plug-in is still loaded; it goes away when the
    // function returns.
    properties->release();
    metadata->release();
    return rc;
}

// Returns the exit code: 0 for success, 1 if the work failed, 2 for an unknown command. The order
// is load, layout, prepare, restore, set, one settling block, and only then the command itself.
int run (const Options& o)
{
    if (o.command == "help")
    {
        std::cout << usage;
        return 0;
    }
    // Branches off before PluginHost is used, so only --plugin and --out have an effect on this
    // command.
    if (o.command == "nks")
        return runNks (o);
    // Checked before loading, so a mistyped command does not start the plug-in first.
    if (! juce::StringArray { "describe", "render", "state-save", "state-load" }.contains (o.command))
    {
        std::cerr << "unknown command " << o.command << "\n" << usage;
        return 2;
    }

    tarnel_host::PluginHost host;
    juce::String error;
    if (! host.load (o.plugin, o.rate, o.block, error))
    {
        std::cerr << "tarnel-host: " << error << "\n";
        return 1;
    }
    // The bus layout has to stand before prepare, because the plug-in sets itself up for the
    // channels it has then.
    if (! host.setLayout (o.mono ? 1 : 2, 0))
    {
        std::cerr << "tarnel-host: the plug-in refused the " << (o.mono ? "mono" : "stereo") << " layout\n";
        return 1;
    }
    host.prepare (o.rate, o.block);

    // Restored first, so that a file named by state-load and then each --set can override it.
    if (o.state != juce::File())
    {
        juce::MemoryBlock block;
        if (! o.state.loadFileAsData (block))
        {
            std::cerr << "tarnel-host: cannot read " << o.state.getFullPathName() << "\n";
            return 1;
        }
        host.setState (block);
    }
    if (o.command == "state-load")
    {
        juce::MemoryBlock block;
        // Without a file name the path is the working directory itself, which cannot be read as a
        // file, so a missing argument ends in this error as well.
        if (! juce::File::getCurrentWorkingDirectory().getChildFile (o.commandArg).loadFileAsData (block))
        {
            std::cerr << "tarnel-host: cannot read the state file " << o.commandArg << "\n";
            return 1;
        }
        host.setState (block);
    }
    // Applied in the order given, so a later value for the same parameter wins. The first one
    // refused ends the run.
    for (const auto& s : o.settings)
        if (! host.applySetting (s, error))
        {
            std::cerr << "tarnel-host: " << error << "\n";
            return 1;
        }

    // Parameter changes reach the plug-in's processor with the next block, as in any host; a
    // new preparation then lets settings that apply only there ("oversample") take effect, as a
    // DAW restarts a plug-in that reports a new latency.
    juce::AudioBuffer<float> settle (o.mono ? 1 : 2, 1);
    settle.clear();
    // One silent sample is a full block to the plug-in, and its output is thrown away.
    host.process (settle, 1);
    // If nothing was set or restored, the first preparation still holds.
    if (! o.settings.isEmpty() || o.state != juce::File() || o.command == "state-load")
        host.prepare (o.rate, o.block);

    if (o.command == "describe" || o.command == "state-load")
    {
        std::cout << host.describe();
        return 0;
    }
    if (o.command == "state-save")
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (o.commandArg);
        const auto state = host.getState();
        // The empty name is tested first, so nothing is written if the argument is missing. The
        // state was taken after the settling block and thus contains the settings.
        if (o.commandArg.isEmpty() || ! file.replaceWithData (state.getData(), state.getSize()))
        {
            std::cerr << "tarnel-host: cannot write the state file " << o.commandArg << "\n";
            return 1;
        }
        std::cout << "saved " << state.getSize() << " bytes of state to " << file.getFullPathName() << "\n";
        return 0;
    }

    juce::AudioBuffer<float> audio;
    // Starts as the requested rate, but an input file replaces it with its own; the output file
    // and the printed length use this value.
    double rate = o.rate;
    juce::String source;
    if (o.in != juce::File())
    {
        if (! tarnel_host::readWav (o.in, audio, rate, error))
        {
            std::cerr << "tarnel-host: " << error << "\n";
            return 1;
        }
        // The plug-in was prepared for o.rate. A 44100 Hz file with the default of 48000 needs a
        // new preparation, or filters and times would be wrong for the material.
        if (rate != o.rate)
            host.prepare (rate, o.block);
        source = o.in.getFileName();
    }
    else
    {
        // The length is rounded to whole samples: 2 seconds at 48000 Hz give 96000.
        audio = tarnel_host::makeSignal (o.signal, o.mono ? 1 : 2, (int) std::lround (o.seconds * rate), rate, o.freq, o.level);
        source = o.signal + (o.signal == "sine" ? " " + juce::String (o.freq) + " Hz" : juce::String()) + " at "
                 + juce::String (o.level) + " dBFS";
    }
    const int channels = o.mono ? 1 : 2;
    juce::AudioBuffer<float> io (channels, audio.getNumSamples());
    // Fits the source to the bus. A mono file feeds both channels of a stereo bus, because channel
    // 1 falls back to channel 0; with --mono only the first channel of a stereo file is used.
    for (int ch = 0; ch < channels; ++ch)
        io.copyFrom (ch, 0, audio, std::min (ch, audio.getNumChannels() - 1), 0, audio.getNumSamples());

    // Measured now because process overwrites the buffer with the output.
    const auto inPeak = io.getMagnitude (0, io.getNumSamples());
    host.process (io, o.block);
    const auto outPeak = io.getMagnitude (0, io.getNumSamples());

    if (! tarnel_host::writeWav (o.out, io, rate, error))
    {
        std::cerr << "tarnel-host: " << error << "\n";
        return 1;
    }
    // gainToDecibels has a floor of -100 dB, so a silent signal is shown as -100.0 and not as
    // minus infinity.
    std::cout << "rendered " << io.getNumSamples() << " samples (" << juce::String (io.getNumSamples() / rate, 2) << " s) of "
              << source << " through " << host.description().name << " " << host.description().version << " at " << rate
              << " Hz in blocks of " << o.block << ", " << channels << " channel(s)\n"
              << "latency " << host.plugin().getLatencySamples() << " samples; peak in "
              << juce::String (juce::Decibels::gainToDecibels (inPeak), 1) << " dBFS, out "
              << juce::String (juce::Decibels::gainToDecibels (outPeak), 1) << " dBFS\n"
              << "wrote " << o.out.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Sets up JUCE's message handling, which plug-in hosting relies on. It stands first so that it
    // is destroyed last, after everything that run creates.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    // Skips the program name in argv[0].
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options o;
    juce::String error;
    if (! parse (args, o, error))
    {
        // Exit code 2 is for usage mistakes, as with an unknown command in run.
        std::cerr << "tarnel-host: " << error << "\n\n" << usage;
        return 2;
    }
    return run (o);
}
