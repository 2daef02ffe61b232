/*
 * Runs the extractor end to end. RunUnzip parses the arguments, answers help and version at once,
 * then sets the run's code pages and hands off to RunOnArchive. RunOnArchive opens the archive
 * with console prompts wired into the engine, selects entries by masks and exclusions, prints the
 * heading, and then either lists the entries or runs them. Exit statuses combine by taking the
 * maximum, so the worst outcome wins; an exception that escapes the run becomes one error line and
 * the unreadable-archive status.
 */
#include "tools/unzip/unzip_command.h"

#include <new>
#include <optional>

#include "engine/catalogue/dir_manager.h"
#include "engine/component/zip_archiver.h"
#include "engine/errors/ezf_exception.h"
#include "engine/errors/native_error.h"
#include "platform/errors.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "tools/unzip/archive_opening.h"
#include "tools/unzip/console_prompts.h"
#include "tools/unzip/entry_run.h"
#include "tools/unzip/entry_selection.h"
#include "tools/unzip/exit_status.h"
#include "tools/unzip/listing.h"
#include "tools/unzip/unzip_options.h"
#ifdef _WIN32
#include "ui/win32/engine_prompts.h"
#endif

namespace tolmera::unzip {

namespace {

// The East Asian double-byte pages, which Windows uses as OEM and ANSI page
// alike: an archive from such a system needs only -O.
bool IsDoubleBytePage(unsigned codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// The code pages of -O and -A for the run, the system's again afterwards.
// -O of a double-byte page without -A sets the ANSI page too.
class CodePageScope {
 public:
  explicit CodePageScope(const UnzipOptions& options) {
    if (options.oemCodePage != 0) platform::SetOemCodePage(options.oemCodePage);
    if (options.ansiCodePage != 0) {
      platform::SetAnsiCodePage(options.ansiCodePage);
    } else if (IsDoubleBytePage(options.oemCodePage)) {
      platform::SetAnsiCodePage(options.oemCodePage);
    }
  }
  ~CodePageScope() {
    // This also runs when RunOnArchive throws, because the scope lives in RunUnzip outside the
    // try.
    platform::SetOemCodePage(0);
    platform::SetAnsiCodePage(0);
  }
  CodePageScope(const CodePageScope&) = delete;
  CodePageScope& operator=(const CodePageScope&) = delete;
};

// "Archive:  NAME" and the archive's comment, taken in the OEM code page.
std::u16string ArchiveHeading(engine::TZipArchiver& zip, const std::u16string& name) {
  std::u16string text = u"Archive:  " + name + u"\n";
  const std::string& comment = zip.DirManager()->CommentBytes;
  if (!comment.empty()) {
    std::u16string decoded = platform::CodePageToUtf16(comment, platform::OemCodePage());
    // Carriage returns are dropped so that CRLF comments print as plain lines; a final newline is
    // added only when it is missing.
    std::erase(decoded, u'\r');
    text += decoded + (decoded.ends_with(u'\n') ? u"" : u"\n");
  }
  return text;
}

int RunOnArchive(const UnzipOptions& options, ToolConsole& console) {
  engine::TZipArchiver zip;
  ConsolePrompts prompts(console, options.overwrite);
#ifdef _WIN32
  ui::win32::TZFWindowsPrompts dialogs(nullptr, u"tolmera-unzip");
  if (options.guiPrompts) prompts.AskThrough(&dialogs);
#endif
  zip.Prompts = &prompts;
  std::optional<ReadOnlyArchive> archive;
  try {
    // Opening has its own try so that a missing archive gets its own exit status; any other
    // failure to open counts as unreadable.
    archive.emplace(zip, options.archive);
  } catch (const engine::EZFException& error) {
    console.Problem(platform::DisplayPath(error.Message()));
    return error.NativeError == engine::native::kArchiveNotFound ? kExitArchiveNotFound : kExitArchiveUnreadable;
  }

  const EntrySelection selection = SelectEntries(zip, options.masks, options.exclusions);
  for (const auto& mask : selection.unmatchedMasks) console.Problem(u"no entry matches " + mask);
  // Unmatched masks stop the run only when masks were given and nothing matched at all. With masks
  // a and b where only a matches, a's entries are still processed and the status is at least
  // skipped.
  if (selection.indices.empty() && !options.masks.empty()) return kExitNoMatch;
  const ExitStatus maskStatus = selection.unmatchedMasks.empty() ? kExitOk : kExitSkipped;

  const bool listing = options.command == Command::List || options.command == Command::ListVerbose;
  // The heading is always written for listings, even under -q; extraction and testing drop it
  // under -q.
  if (listing || !options.quiet) console.Out(ArchiveHeading(zip, archive->DisplayName()));
  ExitStatus status = maskStatus;
  if (listing) {
    WriteListing(zip.DirManager()->Catalogue, selection.indices, options.command == Command::ListVerbose,
                 [&](std::u16string_view piece) { console.Out(piece); });
  } else {
    // std::max keeps the worse of the mask status and the entries' status, since a larger exit
    // code means a worse outcome.
    status = std::max(status, RunEntries(zip, selection, options, prompts, console, archive->DisplayName()));
  }
  // Entries found so far may be all there is, or not: nothing tells.
  if (zip.DirManager() != nullptr && zip.DirManager()->EndRecordMissing) {
    console.Problem(archive->DisplayName() +
                    u": no end record after the entries: the archive is cut short or damaged, "
                    u"and entries after the last one listed may be missing");
    status = std::max(status, kExitEntriesFailed);
  }
  return status;
}

}  // namespace

int RunUnzip(const std::vector<std::u16string>& args, ToolConsole& console) {
  const ParsedArguments parsed = ParseArguments(args);
  if (!parsed.options) {
    console.Problem(parsed.error);
    return kExitUsage;
  }
  const UnzipOptions& options = *parsed.options;
  if (options.command == Command::Help) {
    console.Out(UsageText());
    return kExitOk;
  }
  if (options.command == Command::Version) {
    console.Out(u"tolmera-unzip " TOLMERA_VERSION_U u"\n");
    return kExitOk;
  }
  // Help and version return before the code pages change; from here until the return, the -O and
  // -A pages are in force.
  CodePageScope codePages(options);
  try {
    return RunOnArchive(options, console);
  } catch (const Exception& error) {
    // The archive's file cannot be read, or the engine refuses it.
    console.Problem(platform::DisplayPath(error.Message()));
    return kExitArchiveUnreadable;
  } catch (const std::bad_alloc&) {
    console.Problem(u"out of memory");
    return kExitArchiveUnreadable;
  }
}

}  // namespace tolmera::unzip
