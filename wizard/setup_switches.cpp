#include "wizard/setup_switches.h"

#include <algorithm>

namespace tolmera::wizard {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

// One argument as the system splits it, and where it began in the line.
struct TArgument {
  std::u16string text;
  size_t start;
};

// Skips the program's name: up to the closing quote when it starts with one
// (no escapes there), otherwise up to the first blank.
size_t AfterProgramName(std::u16string_view line) {
  size_t at = 0;
  if (!line.empty() && line[0] == u'"') {
    at = line.find(u'"', 1);
    return at == std::u16string_view::npos ? line.size() : at + 1;
  }
  while (at < line.size() && !IsBlank(line[at])) ++at;
  return at;
}

// Reads one argument at `at` (no blank there): 2n backslashes before a quote
// give n backslashes and open or close quoting, 2n+1 give n and a literal
// quote; inside quotes a doubled quote is a literal one.
TArgument ReadArgument(std::u16string_view line, size_t& at) {
  TArgument argument{{}, at};
  bool quoted = false;
  while (at < line.size() && (quoted || !IsBlank(line[at]))) {
    if (line[at] == u'\\') {
      size_t backslashes = 0;
      while (at < line.size() && line[at] == u'\\') ++backslashes, ++at;
      if (at < line.size() && line[at] == u'"') {
        argument.text.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          argument.text += u'"';
          ++at;
        }
      } else {
        argument.text.append(backslashes, u'\\');
      }
    } else if (line[at] == u'"') {
      if (quoted && at + 1 < line.size() && line[at + 1] == u'"') {
        argument.text += u'"';
        at += 2;
      } else {
        quoted = !quoted;
        ++at;
      }
    } else {
      argument.text += line[at++];
    }
  }
  return argument;
}

std::vector<TArgument> Arguments(std::u16string_view line) {
  std::vector<TArgument> arguments;
  size_t at = AfterProgramName(line);
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size()) break;
    arguments.push_back(ReadArgument(line, at));
  }
  return arguments;
}

// The raw rest of the line after "/D=": blanks kept inside, trimmed at the
// end; a path the user quoted anyway loses its quotes.
std::u16string RestOfLine(std::u16string_view line, size_t from) {
  std::u16string_view rest = line.substr(std::min(from, line.size()));
  while (!rest.empty() && (IsBlank(rest.back()) || rest.back() == u'\r' || rest.back() == u'\n')) {
    rest.remove_suffix(1);
  }
  if (rest.size() >= 2 && rest.front() == u'"' && rest.back() == u'"') rest = rest.substr(1, rest.size() - 2);
  return std::u16string(rest);
}

std::optional<TOverwriteSwitch> OverwriteValue(std::u16string_view value) {
  if (EqualsIgnoringCase(value, u"ALL")) return TOverwriteSwitch::osAll;
  if (EqualsIgnoringCase(value, u"NONE")) return TOverwriteSwitch::osNone;
  if (EqualsIgnoringCase(value, u"NEWER")) return TOverwriteSwitch::osNewer;
  return std::nullopt;
}

}  // namespace

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine) {
  std::vector<std::u16string> texts;
  for (auto& argument : Arguments(commandLine)) texts.push_back(std::move(argument.text));
  return texts;
}

TSetupSwitches ParseSetupSwitches(std::u16string_view commandLine) {
  TSetupSwitches switches;
  auto bad = [&](std::u16string_view argument) {
    if (switches.BadSwitch.empty()) switches.BadSwitch = argument;
  };
  for (const auto& argument : Arguments(commandLine)) {
    const std::u16string_view text = argument.text;
    if (text.size() < 2 || (text[0] != u'/' && text[0] != u'-')) {
      bad(text);
      continue;
    }
    const std::u16string_view body = text.substr(1);
    const size_t equals = body.find(u'=');
    const std::u16string_view name = body.substr(0, equals);
    const std::u16string_view value = equals == std::u16string_view::npos ? std::u16string_view() : body.substr(equals + 1);
    const bool hasValue = equals != std::u16string_view::npos;

    if (EqualsIgnoringCase(name, u"D") && hasValue) {
      // Taken from the raw line, blanks and all, when the switch stands there
      // as typed; a switch the user put in quotes keeps its argument's value.
      const bool plain = commandLine.substr(argument.start, 3).size() == 3 && commandLine[argument.start + 2] == u'=';
      switches.Destination = plain ? RestOfLine(commandLine, argument.start + 3) : std::u16string(value);
      if (switches.Destination->empty()) bad(text);
      if (plain) break;
      continue;
    }
    if (!hasValue && (EqualsIgnoringCase(name, u"S") || EqualsIgnoringCase(name, u"VERYSILENT"))) {
      switches.Silent = true;
    } else if (!hasValue && (name == u"?" || EqualsIgnoringCase(name, u"HELP"))) {
      switches.Help = true;
    } else if (hasValue && EqualsIgnoringCase(name, u"DIR") && !value.empty()) {
      switches.Destination = std::u16string(value);
    } else if (hasValue && EqualsIgnoringCase(name, u"PASSWORD")) {
      switches.Password = std::u16string(value);
    } else if (hasValue && EqualsIgnoringCase(name, u"LOG") && !value.empty()) {
      switches.LogFile = std::u16string(value);
    } else if (hasValue && EqualsIgnoringCase(name, u"OVERWRITE") && OverwriteValue(value)) {
      switches.Overwrite = *OverwriteValue(value);
    } else {
      bad(text);
    }
  }
  return switches;
}

std::u16string SetupSwitchesHelp(std::u16string_view badSwitch) {
  std::u16string text;
  if (!badSwitch.empty()) text += u"Неизвестный параметр: «" + std::u16string(badSwitch) + u"».\n\n";
  text +=
      u"Параметры командной строки:\n"
      u"/S или /VERYSILENT\tустановка без окон и сообщений\n"
      u"/D=ПАПКА\tпапка установки; последний параметр, без кавычек\n"
      u"/DIR=\"ПАПКА\"\tпапка установки\n"
      u"/PASSWORD=ПАРОЛЬ\tпароль архива\n"
      u"/OVERWRITE=ALL|NONE|NEWER\tсуществующие файлы: заменять все, не заменять, заменять более старые\n"
      u"/LOG=ФАЙЛ\tжурнал установки (UTF-8)\n"
      u"/? или /HELP\tэтот список\n"
      u"\n"
      u"Коды завершения:\n"
      u"0\tвсё установлено\n"
      u"1\tустановка отменена\n"
      u"2\tнекоторые файлы не установлены\n"
      u"3\tфайл установки повреждён или загружен не полностью\n"
      u"4\tпароль не указан или неверен\n"
      u"5\tпапку установки нельзя использовать\n"
      u"10\tневерные параметры";
  return text;
}

}  // namespace tolmera::wizard
