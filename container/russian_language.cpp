/*
 * Builds the Russian block by writing a fixed table of slot texts, each converted from UTF-16 to
 * Windows-1251, into a zeroed block; slots missing from the table read as empty texts.
 */
#include "container/russian_language.h"

#include <utility>

#include "platform/text.h"

namespace tolmera::container {

TLanguageBlock RussianLanguageBlock() {
  static const std::pair<int, std::u16string_view> kTexts[] = {
      {0, u"Русский"},
      {8, u"Нет всех частей архива"},
      {40, u"Выберите язык, который будет"},
      {41, u"использоваться в процессе установки:"},
      {42, u"ok"},
      {43, u"Отмена"},
      {44, u"Установка - "},
      {50, u"Программа установит"},
      {51, u"на Ваш компьютер."},
      {65, u"Программа утановит "},
      {66, u"в следующую папку "},
  };
  TLanguageBlock block;
  for (const auto& [slot, text] : kTexts) {
    // Each converted text must fit in 255 bytes, as SetSlot requires.
    block.SetSlot(slot, platform::Utf16ToCodePage(text, platform::kCodePage1251));
  }
  return block;
}

}  // namespace tolmera::container
