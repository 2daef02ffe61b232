/*
 * Turns tolmera-pack's arguments into a PackCommand, with helpers for sizes, times and password
 * bytes. ParsePackCommand walks the arguments once: help and version return at once, flags set
 * booleans, a bare argument is the folder, and every other dash option consumes the next argument
 * as its value. Cross-checks run only after the walk, because options may come in any order; for
 * example, the cipher is applied only once it is known whether anything encrypts. The default stub
 * path is filled in last.
 */
#include "tools/pack/pack_options.h"

#include "engine/format/dos_date_time.h"
#include "platform/filesystem.h"
#include "platform/text.h"

namespace tolmera::pack {

const char16_t kPackUsage[] =
    u"Usage: tolmera-pack DIR -o OUT.exe [OPTIONS]\n"
    u"       tolmera-pack --zip ARCHIVE.zip -o OUT.exe [OPTIONS]\n"
    u"\n"
    u"Makes a self-extracting installer: the wizard stub followed by a container\n"
    u"that carries the wizard's texts and a ZIP archive of DIR (or ARCHIVE.zip as\n"
    u"it is). Installers are ready for signing (osslsigncode, signtool).\n"
    u"\n"
    u"  -o, --output OUT      the installer to write\n"
    u"  --zip ARCHIVE.zip     install this archive instead of packing a folder\n"
    u"  --stub STUB.exe       the wizard stub (default: tolmera-stub.exe beside\n"
    u"                        tolmera-pack, or in ../share/tolmera/)\n"
    u"  --name NAME           the archive's name, shown without extension in the\n"
    u"                        wizard's title (default: DIR's name + .zip, or the\n"
    u"                        ZIP's file name)\n"
    u"  --language FILE       the wizard's texts: 81 lines of UTF-8, one per text\n"
    u"                        slot (default: the built-in Russian texts)\n"
    u"  --split SIZE          split the container: the installer and each part file\n"
    u"                        (OUT without its last 3 characters + 000, 001, ...)\n"
    u"                        carry at most SIZE bytes of it; SIZE takes the\n"
    u"                        suffixes k, m, g (1024-based)\n"
    u"\n"
    u"Packing a folder:\n"
    u"  --level N             compression level, 0 (store) to 9 (default 6)\n"
    u"  --exclude GLOB        leave out what GLOB matches (repeatable): a GLOB\n"
    u"                        without / matches names in any folder, one with /\n"
    u"                        the whole path below DIR; * and ? are wildcards\n"
    u"  --mtime TIME          give every entry this time (YYYY-MM-DD[ HH:MM[:SS]],\n"
    u"                        local time) instead of the files' own\n"
    u"  --threads N           compressing threads (default: one per processor)\n"
    u"  --encrypt             encrypt the files with AES-256 (asks for the password\n"
    u"                        unless --password or --password-file gives it)\n"
    u"  --cipher NAME         aes256 (default) or traditional (weak; for old tools)\n"
    u"  --password TEXT       encrypt, with this password (visible to other users\n"
    u"                        of this machine: prefer --password-file)\n"
    u"  --password-file FILE  encrypt, with the first line of FILE as the password\n"
    u"                        Passwords are taken as Windows-1251 text, as the\n"
    u"                        wizard gets them on Windows.\n"
    u"\n"
    u"  -q, --quiet           no progress bar\n"
    u"  --version             show the version\n"
    u"  -h, --help            show this text\n"
    u"\n"
    u"Exit status: 0 done, 1 the installer could not be made (nothing is left\n"
    u"behind), 2 a mistake in the command line.\n";

// Accepts decimal digits optionally followed by one k, m or g, multiplied through 1024-based
// shifts: "100m" gives 100 << 20 = 104857600. "5kb", "-5", "k" and "" give nullopt.
std::optional<int64_t> ParseSize(const std::u16string& text) {
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // The bound is checked before each digit is added.
    if (value > (int64_t{1} << 50)) return std::nullopt;
    value = value * 10 + (text[i] - u'0');
  }
  if (i == 0) return std::nullopt;
  // A suffix counts only as the final character.
  if (i + 1 == text.size()) {
    switch (text[i]) {
      case u'k': case u'K': return value << 10;
      case u'm': case u'M': return value << 20;
      case u'g': case u'G': return value << 30;
      default: return std::nullopt;
    }
  }
  return i == text.size() ? std::optional<int64_t>(value) : std::nullopt;
}

// Rejects text that is not 10, 16 or 19 bytes long after UTF-8 conversion, so a non-ASCII
// character makes the length fail.
std::optional<platform::LocalDateTime> ParseTime(const std::u16string& text) {
  // Digits at fixed places: YYYY-MM-DD, then " HH:MM" and ":SS".
  const std::string t = platform::Utf16ToUtf8(text);
  if (t.size() != 10 && t.size() != 16 && t.size() != 19) return std::nullopt;
  // Reads a fixed-width number and returns -1 on a non-digit; the checks at the end then judge the
  // result.
  auto number = [&](size_t at, size_t digits) -> int {
    int value = 0;
    for (size_t i = at; i < at + digits; ++i) {
      if (t[i] < '0' || t[i] > '9') return -1;
      value = value * 10 + (t[i] - '0');
    }
    return value;
  };
  if (t[4] != '-' || t[7] != '-') return std::nullopt;
  // Either a space or "T" may separate the date from the time.
  if (t.size() > 10 && ((t[10] != ' ' && t[10] != 'T') || t[13] != ':')) return std::nullopt;
  if (t.size() > 16 && t[16] != ':') return std::nullopt;
  platform::LocalDateTime time{number(0, 4), number(5, 2), number(8, 2)};
  if (t.size() > 10) time.Hour = number(11, 2), time.Minute = number(14, 2);
  if (t.size() > 16) time.Second = number(17, 2);
  const engine::TZFDateTime moment{time.Year, time.Month, time.Day, time.Hour, time.Minute, time.Second};
  // 1980 to 2107 is the span that DOS date fields can hold.
  if (!engine::IsValidDateTime(moment) || time.Year < 1980 || time.Year > 2107) return std::nullopt;
  return time;
}

// Returns nullopt when Windows-1251 cannot represent a character; empty text is allowed here, and
// the caller rejects it.
std::optional<std::string> PasswordBytes(const std::u16string& text) {
  bool lossless = true;
  std::string bytes = platform::Utf16ToCodePage(text, platform::kCodePage1251, &lossless);
  if (!lossless) return std::nullopt;
  return bytes;
}

std::optional<PackCommand> ParsePackCommand(const std::vector<std::u16string>& args, std::u16string& error) {
  PackCommand command;
  PackOptions& options = command.options;
  // The default level is set before parsing, so --level overrides it.
  options.packing.level = 6;
  bool encrypt = false;
  std::u16string cipher = u"aes256";
  auto fail = [&](const std::u16string& text) -> std::optional<PackCommand> {
    error = text;
    return std::nullopt;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::u16string& arg = args[i];
    // Help and version end the parse wherever they appear, and later arguments are not examined:
    // "--help --bogus" shows help, while "--bogus --help" fails.
    if (arg == u"-h" || arg == u"--help") {
      command.help = true;
      return command;
    }
    if (arg == u"--version") {
      command.version = true;
      return command;
    }
    if (arg == u"-q" || arg == u"--quiet") {
      command.quiet = true;
      continue;
    }
    if (arg == u"--encrypt") {
      encrypt = true;
      continue;
    }
    // A bare argument, or an empty one, is the source folder; a second one is an error.
    if (arg.empty() || arg[0] != u'-') {
      if (!options.sourceFolder.empty()) return fail(u"only one folder can be packed; '" + arg + u"' is one too many");
      options.sourceFolder = platform::FromNativePath(platform::Utf16ToUtf8(arg));
      continue;
    }
    // The value is taken before the option is recognised. So "-o --quiet" sets the output to
    // "--quiet", and an unknown option at the end reports a missing value rather than being
    // unknown.
    if (i + 1 >= args.size()) return fail(arg + u" needs a value (see --help)");
    const std::u16string& value = args[++i];
    // The native-path form is computed for every value, but --name, --exclude and --password use
    // the raw text.
    const std::u16string path = platform::FromNativePath(platform::Utf16ToUtf8(value));
    if (arg == u"--stub") options.stubPath = path;
    else if (arg == u"--zip") options.zipPath = path;
    else if (arg == u"--name") options.name = value;
    else if (arg == u"-o" || arg == u"--output") options.outputPath = path;
    else if (arg == u"--language") options.languagePath = path;
    else if (arg == u"--exclude") options.excludes.push_back(platform::Utf16ToUtf8(value));
    else if (arg == u"--password") command.password = value, encrypt = true;
    else if (arg == u"--password-file") command.passwordFile = path, encrypt = true;
    else if (arg == u"--cipher") cipher = value;
    else if (arg == u"--split") {
      const auto size = ParseSize(value);
      // Zero and negative sizes are refused here; BuildInstaller enforces the minimum.
      if (!size || *size <= 0) return fail(u"--split needs a size such as 1048576 or 100m");
      options.splitSize = *size;
    } else if (arg == u"--level") {
      // Only a single digit is accepted, so "09" and "10" both fail.
      if (value.size() != 1 || value[0] < u'0' || value[0] > u'9') return fail(u"--level needs a number from 0 to 9");
      options.packing.level = value[0] - u'0';
    } else if (arg == u"--threads") {
      // ParseSize is reused, so "2k" parses as 2048 and then fails the range check.
      const auto count = ParseSize(value);
      if (!count || *count < 1 || *count > 256) return fail(u"--threads needs a number from 1 to 256");
      options.packing.threads = static_cast<unsigned>(*count);
    } else if (arg == u"--mtime") {
      const auto time = ParseTime(value);
      if (!time) return fail(u"--mtime needs a local time such as 2024-05-06 or 2024-05-06 12:30:00 (1980 to 2107)");
      options.packing.write.fixedTime = time;
    } else {
      return fail(u"unknown argument '" + arg + u"' (see --help)");
    }
  }
  // Exactly one of a folder and --zip is required: both or neither fail.
  if (options.sourceFolder.empty() == options.zipPath.empty()) {
    return fail(u"name either a folder to pack or --zip ARCHIVE.zip (see --help)");
  }
  if (options.outputPath.empty()) return fail(u"-o OUT.exe is required (see --help)");
  // Here encrypt reflects --encrypt, --password and --password-file together.
  if (!options.zipPath.empty() && (encrypt || !options.excludes.empty() || options.packing.write.fixedTime)) {
    return fail(u"--exclude, --mtime and the password options apply to packing a folder, not to --zip");
  }
  if (cipher != u"aes256" && cipher != u"traditional") return fail(u"--cipher is aes256 or traditional");
  // --cipher alone does not turn on encryption; it only chooses the method when something else
  // asks for it.
  if (encrypt) {
    options.packing.write.encryption =
        cipher == u"traditional" ? engine::TZFEncryption::kTraditional : engine::TZFEncryption::kAes256;
  }
  // The default stub may still be empty; BuildInstaller reports that case.
  if (options.stubPath.empty()) options.stubPath = DefaultStubPath();
  return command;
}

}  // namespace tolmera::pack
