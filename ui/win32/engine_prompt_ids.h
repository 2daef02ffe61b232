// Identifiers of the engine's question dialogs (engine_prompts.h), for
// programs that answer them. Needs no <windows.h>.
#pragma once

namespace tolmera::ui::ids {

// A question with a row of buttons: its text and one button per answer.
inline constexpr wchar_t kEngineQuestionClass[] = L"TZFQuestionForm";
inline constexpr int EngineQuestionText = 5001;
// A button's id is EngineButtonBase + its EngineButton value.
inline constexpr int EngineButtonBase = 5010;

// The password question: its label, the masked field, OK and Cancel.
inline constexpr wchar_t kEnginePasswordClass[] = L"TZFPasswordForm";
inline constexpr int EnginePasswordLabel = 5101;
inline constexpr int EnginePasswordEdit = 5102;
inline constexpr int EnginePasswordOk = 5103;
inline constexpr int EnginePasswordCancel = 5104;

}  // namespace tolmera::ui::ids
