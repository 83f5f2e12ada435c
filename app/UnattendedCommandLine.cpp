/*
 * Reads the command line of a run without a window and writes its help text, both from the
 * CommandLineOptions table. The parser takes the arguments one by one: it splits off a joined
 * value, looks the name up, refuses repeats and stores the result in the settings. What concerns
 * the line as a whole, such as help or a missing mode, is judged after the last argument. The
 * first error ends the parse and is returned as a command of kind Error, so the caller must look
 * at kind before using the settings.
 */
#include "UnattendedCommandLine.h"

#include <algorithm>
#include <set>

#include "CommandLineOptions.h"
#include "base/PathText.h"

namespace
{
const char* const EndOfOptions = "--";
constexpr std::size_t HelpWidth = 79;

// A matched option. The pointer refers to an entry of the global table, so it stays valid after
// the lookup.
struct Found
{
    const CommandLineOption* option = nullptr; // null: the help switch
    std::string spelling;                      // as given, for messages
};

// The option that name (without its dashes) names; long names when isLong.
std::optional<Found> Lookup(const std::string& name, bool isLong)
{
    // Help is matched ahead of the table and has no entry to point to, hence the null option.
    if (name == (isLong ? "help" : "h"))
        return Found{nullptr, isLong ? "--help" : "-h"};
    // An option without a short form holds "" there. The test for an empty name keeps an argument
    // such as "-=x", whose name is empty, from matching it.
    for (const CommandLineOption& option : CommandLineOptions)
        if (name == (isLong ? option.longName : option.shortName) && !name.empty())
            return Found{&option, (isLong ? "--" : "-") + name};
    return std::nullopt;
}

// Stores one option in the settings by its long name, which must agree with the table's spelling.
// A name without a branch, such as "unattended", changes nothing here; the parser itself keeps
// that one and "mode".
void Apply(UnattendedSettings& settings, const CommandLineOption& option, const std::string& value)
{
    const std::string name = option.longName;
    if (name == "simulate")
        settings.simulate = true;
    else if (name == "game-dir")
        settings.gameDirectory = engine::PathFromUtf8(value);
    else if (name == "documents-dir")
        settings.documentsDirectory = engine::PathFromUtf8(value);
    else if (name == "keep-options")
        settings.keepOptions = true;
    else if (name == "yes")
        settings.yes = true;
    else if (name == "log")
        settings.logFile = engine::PathFromUtf8(value);
}

// text broken into lines that fit a terminal of HelpWidth columns after
// indent spaces, the lines after the first indented.
std::string Wrapped(const std::string& text, std::size_t indent)
{
    // Never less than 20, and the test comes before the subtraction because an indent above 79
    // would wrap round. An indent of 28 leaves 51 columns.
    const std::size_t room = HelpWidth > indent + 20 ? HelpWidth - indent : 20;
    std::string wrapped;
    std::size_t lineLength = 0;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::size_t length = end - start;
        // The 1 is the space before the word: with room for 51, a line of 46 takes a word of 4 but
        // not one of 5. A word longer than the room is not cut and gets a line to itself.
        if (lineLength > 0 && lineLength + 1 + length > room)
        {
            wrapped += "\n" + std::string(indent, ' ');
            lineLength = 0;
        }
        else if (lineLength > 0)
        {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped.append(text, start, length);
        lineLength += length;
        start = end + 1;
    }
    return wrapped;
}

UnattendedCommand Error(std::string message)
{
    UnattendedCommand command;
    command.kind = UnattendedCommand::Kind::Error;
    command.error = std::move(message);
    return command;
}
} // namespace

bool IsUnattendedRun(const std::vector<std::string>& arguments)
{
    // Whatever follows "--" does not count. Only the exact spelling does, so "--unattended=x" is
    // not found.
    const auto end = std::find(arguments.begin(), arguments.end(), EndOfOptions);
    return std::find(arguments.begin(), end, UnattendedSwitch) != end;
}

UnattendedCommand ParseUnattendedCommandLine(const std::vector<std::string>& arguments)
{
    UnattendedCommand command;
    command.kind = UnattendedCommand::Kind::Run;
    // Holds long names, whichever form was typed, so "-h --help" counts as a repeat.
    std::set<std::string> seen;
    std::optional<std::string> mode;
    bool help = false;
    bool unattended = false;

    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        const bool isLong = argument.rfind("--", 0) == 0;
        // The length is tested before the first character is read, so an empty argument is refused
        // here too, as is a lone "-".
        if (argument == EndOfOptions || argument.size() < 2 || argument[0] != '-')
            return Error("Unexpected argument \"" + argument + "\".");

        // The name, and a value joined to it with "=".
        std::string name = argument.substr(isLong ? 2 : 1);
        std::optional<std::string> value;
        // Splits at the first "=" only: "--log=a=b" gives the name "log" and the value "a=b".
        if (const auto equals = name.find('='); equals != std::string::npos)
        {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        const auto found = Lookup(name, isLong);
        if (!found)
            return Error("Unknown option \"" + argument + "\".");
        if (!seen.insert(found->option ? found->option->longName : "help").second)
            return Error("The option " + found->spelling + " is given more than once.");

        if (!found->option)
        {
            if (value)
                return Error("The option " + found->spelling + " takes no value.");
            // Only noted, so that a mistake later in the line is still reported instead of the
            // help.
            help = true;
            continue;
        }
        const CommandLineOption& option = *found->option;
        if (!option.valueName)
        {
            if (value)
                return Error("The option " + found->spelling + " takes no value.");
            if (std::string(option.longName) == "unattended")
                unattended = true;
        }
        else if (!value)
        {
            if (i + 1 == arguments.size())
                return Error("The option " + found->spelling + " needs a value.");
            // Takes the next argument as it stands and steps over it, even when it begins with a
            // dash: "--log --yes" logs to a file named "--yes".
            value = arguments[++i];
        }
        // Catches both "--log=" and an empty argument after "--log". A switch has no value at this
        // point, so valueName is tested before value is read.
        if (option.valueName && value->empty())
            return Error("The option " + found->spelling + " needs a value.");
        // The mode is kept aside and checked after the loop, so that help is shown even beside an
        // unknown mode.
        if (std::string(option.longName) == "mode")
            mode = *value;
        else
            Apply(command.settings, option, value.value_or(std::string()));
    }

    // Comes before the checks below because help needs neither --unattended nor --mode.
    if (help)
    {
        command.kind = UnattendedCommand::Kind::Help;
        return command;
    }
    // IsUnattendedRun can say yes to a line that fails here: in "--log --unattended" the second
    // word is taken as the log's value.
    if (!unattended)
        return Error("This command line is not one for a run without a window: --unattended is missing.");
    if (!mode)
        return Error("--unattended needs --mode install or --mode uninstall.");
    if (*mode == "install")
        command.settings.mode = UnattendedSettings::Mode::Install;
    else if (*mode == "uninstall")
        command.settings.mode = UnattendedSettings::Mode::Uninstall;
    else
        return Error("Unknown mode \"" + *mode + "\": --unattended needs --mode install or --mode uninstall.");
    return command;
}

std::string UnattendedHelp()
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (const CommandLineOption& option : CommandLineOptions)
    {
        // Four spaces take the place of "-x, ", so that the long names line up.
        std::string names = *option.shortName ? std::string("-") + option.shortName + ", " : std::string("    ");
        names += std::string("--") + option.longName;
        if (option.valueName)
            names += std::string(" ") + option.valueName;
        rows.emplace_back(names, option.description);
    }
    rows.emplace_back("-h, --help", "Show this help and end.");

    std::size_t width = 0;
    // The widest name must be known before the first row is written, since it sets the column
    // where all descriptions start.
    for (const auto& row : rows)
        width = std::max(width, row.first.size());
    // Two spaces of margin, the widest name and two of gap. With a width of 24 descriptions start
    // after 28 columns, and a name of 10 is followed by 16 spaces.
    const std::size_t indent = 2 + width + 2;
    std::string help =
        "Usage: KLEMInstaller [options]\n"
        "       KLEMInstaller --unattended --mode install|uninstall [options]\n"
        "\n"
        "Without --unattended the installer is a wizard, which --mode and --simulate\n"
        "set up. With --unattended it runs without any window and takes the safe\n"
        "answer (stop) wherever the wizard would ask a question, unless --yes is given.\n"
        "\n"
        "Options:\n";
    for (const auto& [names, description] : rows)
        help += "  " + names + std::string(width - names.size() + 2, ' ') + Wrapped(description, indent) + "\n";
    help += "\n"
            "Each line of the log starts with its level: \"info:\", \"warning:\", \"error:\" or\n"
            "\"simulate:\".\n"
            "\n"
            "Exit status: 0 when the run completed without an error; 1 when it failed,\n"
            "stopped where the wizard would ask, or logged an error that it went on past\n"
            "(such as an Options.ini it could not edit); 2 for a bad command line or a\n"
            "directory that could not be found.\n";
    return help;
}
