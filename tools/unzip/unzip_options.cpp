/*
 * Turns the argument list into UnzipOptions in one left-to-right pass. Run walks the arguments
 * with the index next_, which Flags also advances when a value-taking letter borrows the following
 * argument. Value checks and stores those values, and SetCommand and SetOverwrite refuse
 * conflicting choices. Each refusal goes through Fail, which records one error line and returns
 * false so callers can pass it straight up; Run then turns it into a ParsedArguments without
 * options. UsageText builds the help and puts in the code pages in force when it is called.
 */
#include "tools/unzip/unzip_options.h"

#include <string>

#include "platform/text.h"

namespace tolmera::unzip {

namespace {

// The Windows build can ask its questions in dialog boxes (--gui-prompts).
#ifdef _WIN32
constexpr bool kDialogsBuiltIn = true;
#else
constexpr bool kDialogsBuiltIn = false;
#endif

std::u16string Decimal(unsigned number) { return platform::Utf8ToUtf16(std::to_string(number)); }

// "866" or "cp866"; 0 when the text is neither.
unsigned ParseCodePage(std::u16string text) {
  // The prefix is stripped only when something follows it, so "cp" alone stays and is refused as
  // not numeric; "CP1252" becomes "1252" and gives 1252.
  if (text.size() > 2 && (text[0] == u'c' || text[0] == u'C') && (text[1] == u'p' || text[1] == u'P')) {
    text.erase(0, 2);
  }
  // At most five digits keeps the value below 100000, so it cannot overflow; "00000" gives 0,
  // which callers treat as invalid.
  if (text.empty() || text.size() > 5) return 0;
  unsigned value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return 0;
    value = value * 10 + static_cast<unsigned>(c - u'0');
  }
  return value;
}

class Parser {
 public:
  explicit Parser(const std::vector<std::u16string>& args) : args_(args) {}

  ParsedArguments Run() {
    if (args_.empty()) return Done(Command::Help);
    bool optionsEnded = false;
    bool exclusions = false;
    for (next_ = 0; next_ < args_.size();) {
      // next_ is advanced here, so Flags already sees it pointing at the following argument when a
      // letter needs a value.
      const std::u16string& arg = args_[next_++];
      // After "--", every argument, even one starting with '-', becomes the archive, a mask or an
      // exclusion.
      if (!optionsEnded && arg == u"--") {
        optionsEnded = true;
      } else if (!optionsEnded && (arg == u"-h" || arg == u"--help")) {
        // Help and version return at once with fresh options, dropping the flags parsed so far and
        // ignoring whatever follows.
        return Done(Command::Help);
      } else if (!optionsEnded && arg == u"--version") {
        return Done(Command::Version);
      } else if (!optionsEnded && arg == u"--gui-prompts") {
        // The comma expression records the error through Fail and then returns Failed(); Fail's
        // false result is discarded.
        if (!kDialogsBuiltIn) return Fail(u"--gui-prompts: this build has no dialogs (Windows builds only)"), Failed();
        options_.guiPrompts = true;
      } else if (!optionsEnded && arg == u"-x") {
        // -x takes no value of its own: it turns the plain arguments after it into exclusions
        // until a flag group switches back, so "-x a.txt -q b.txt" excludes a.txt and treats b.txt
        // as the archive or a mask.
        exclusions = true;
      } else if (!optionsEnded && arg.size() > 1 && arg[0] == u'-') {
        if (!Flags(arg)) return Failed();
        exclusions = false;
      } else if (exclusions) {
        options_.exclusions.push_back(arg);
      } else if (options_.archive.empty()) {
        options_.archive = arg;
      } else {
        options_.masks.push_back(arg);
      }
    }
    if (options_.archive.empty()) return Fail(u"no archive named (see --help)"), Failed();
    return ParsedArguments{options_, {}};
  }

 private:
  // A group of single-letter flags such as "-qo" or "-Psecret".
  bool Flags(const std::u16string& arg) {
    // Letters are read left to right, and a value-taking letter ends the group, so "-qdout" sets
    // quiet and the destination "out".
    for (size_t i = 1; i < arg.size(); ++i) {
      const char16_t flag = arg[i];
      const std::u16string option{u'-', flag};
      switch (flag) {
        case u'l': if (!SetCommand(Command::List)) return false; break;
        case u'v': if (!SetCommand(Command::ListVerbose)) return false; break;
        case u't': if (!SetCommand(Command::Test)) return false; break;
        case u'o': if (!SetOverwrite(OverwritePolicy::Always)) return false; break;
        case u'n': if (!SetOverwrite(OverwritePolicy::Never)) return false; break;
        case u'q': options_.quiet = true; break;
        case u'P': case u'd': case u'O': case u'A': {
          // Whatever follows the letter in the group is its value, so "-Psecret" gives "secret";
          // otherwise the next argument is used, even one that starts with '-'.
          std::u16string value = arg.substr(i + 1);
          if (value.empty()) {
            if (next_ >= args_.size()) return Fail(option + u" needs a value (see --help)");
            value = args_[next_++];
          }
          return Value(flag, value);
        }
        default:
          return Fail(u"unknown option '" + option + u"' (see --help)");
      }
    }
    return true;
  }

  bool Value(char16_t flag, const std::u16string& value) {
    switch (flag) {
      case u'P': options_.password = value; return true;
      case u'd':
        // An empty -d value can only come from an explicitly empty argument, because an empty rest
        // of the group takes the next argument instead; an empty -P is accepted.
        if (value.empty()) return Fail(u"-d needs a folder");
        options_.destination = value;
        return true;
      default: {
        const unsigned codePage = ParseCodePage(value);
        // Zero also marks text that could not be parsed, so -O 0 is refused along with words and
        // numbers that are too long.
        if (codePage == 0 || !platform::IsCodePageSupported(codePage)) {
          return Fail(u"code page '" + value + u"' is not supported (" + std::u16string{u'-', flag} + u")");
        }
        (flag == u'O' ? options_.oemCodePage : options_.ansiCodePage) = codePage;
        return true;
      }
    }
  }

  bool SetCommand(Command command) {
    // Repeating the same command letter is allowed and only a different one is refused, so "-ll"
    // passes while "-lt" and "-lv" fail.
    if (commandSet_ && options_.command != command) return Fail(u"choose one of -l, -v and -t");
    options_.command = command;
    commandSet_ = true;
    return true;
  }

  bool SetOverwrite(OverwritePolicy policy) {
    // Ask is the unset state, so "-oo" passes while "-on" fails.
    if (options_.overwrite != OverwritePolicy::Ask && options_.overwrite != policy) {
      return Fail(u"-o and -n exclude each other");
    }
    options_.overwrite = policy;
    return true;
  }

  bool Fail(const std::u16string& error) {
    error_ = error;
    return false;
  }
  ParsedArguments Failed() const { return ParsedArguments{std::nullopt, error_}; }
  static ParsedArguments Done(Command command) {
    UnzipOptions options;
    options.command = command;
    return ParsedArguments{options, {}};
  }

  // This is a reference to the caller's vector, so a Parser must not outlive the args it was built
  // from; ParseArguments uses it only as a temporary.
  const std::vector<std::u16string>& args_;
  size_t next_ = 0;
  UnzipOptions options_;
  bool commandSet_ = false;
  std::u16string error_;
};

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::u16string>& args) { return Parser(args).Run(); }

std::u16string UsageText() {
  return u"Usage: tolmera-unzip [-o | -n] [-q] [-P PASSWORD] [-d DIR] ARCHIVE [MASK...]\n"
         u"       tolmera-unzip -t [-q] [-P PASSWORD] ARCHIVE [MASK...]\n"
         u"       tolmera-unzip -l | -v ARCHIVE [MASK...]\n"
         u"       each also with [-x MASK...] [-O CP] [-A CP] [--gui-prompts]\n"
         u"\n"
         u"Extracts, tests (-t) or lists (-l, -v) the entries of a ZIP archive or of an\n"
         u"installer made by tolmera-pack: plain ZIP files, ZIP archives behind other\n"
         u"data, ZIP64 archives and split sets (name.z01 ... name.zip, or name_001.zip\n"
         u"...; name the last volume, name.zip).\n"
         u"\n"
         u"  -d DIR        extract into DIR instead of the current folder\n"
         u"  -o            replace existing files without asking\n"
         u"  -n            never replace existing files\n"
         u"  -P PASSWORD   the password of encrypted entries; without it, or when it is\n"
         u"                wrong, the password is asked for on a terminal, and the entry\n"
         u"                is skipped otherwise\n"
         u"  -q            quiet: no line per entry and no progress bar\n"
         u"  -t            test: decode and check every entry, writing nothing\n"
         u"  -l            list each entry's size, date, time and name\n"
         u"  -v            list verbosely: also method, packed size, compression ratio,\n"
         u"                CRC-32, attributes (d folder, a archive, h hidden, s system,\n"
         u"                r read-only) and encryption\n"
         u"  -O CP         the OEM code page of names not marked as UTF-8 (now " +
         Decimal(platform::OemCodePage()) +
         u"); any page the\n"
         u"                system converts; 932, 936, 949 and 950 also set -A\n"
         u"  -A CP         the ANSI code page, of names after the OEM page and of\n"
         u"                passwords (now " +
         Decimal(platform::AnsiCodePage()) +
         u"); archives from tools that store UTF-8\n"
         u"                names without marking them read right with -O 65001 -A 65001\n"
         u"  -x MASK...    leave out the entries that a MASK matches\n"
         u"  --gui-prompts ask the questions (replace a file, a password, a failed entry,\n"
         u"                a disk) in dialog boxes instead of on the terminal, also when\n"
         u"                there is none; Windows builds only\n"
         u"  --version     show the version\n"
         u"  -h, --help    show this text\n"
         u"\n"
         u"A MASK takes the wildcards * and ? and matches, case ignored, an entry's\n"
         u"whole name or its file-name part. Without -o or -n an existing file is\n"
         u"replaced only when the user answers [y]es or [A]ll on a terminal (Yes or\n"
         u"Yes to All in the dialog of --gui-prompts).\n"
         u"\n"
         u"Exit status: 0 all done; 1 entries skipped (no password, files kept);\n"
         u"2 entries failed; 3 the archive cannot be read; 9 the archive is not found;\n"
         u"10 bad command line; 11 no entry matches; 80 stopped by the user.\n";
}

}  // namespace tolmera::unzip
