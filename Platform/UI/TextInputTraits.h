// TextInputTraits: what a text input asks of the keyboard (its kind, the
// return key, corrections), shared by the text field and the text view.
#pragma once

namespace ui {

enum class ReturnKeyType {
  Default = 0,
  Go = 1,
  Google = 2,
  Join = 3,
  Next = 4,
  Route = 5,
  Search = 6,
  Send = 7,
  Yahoo = 8,
  Done = 9
};
enum class KeyboardType {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  DecimalPad = 8
};
enum class TextAutocorrectionType { Default = 0, No = 1, Yes = 2 };
enum class TextAutocapitalizationType { None = 0, Words = 1, Sentences = 2, AllCharacters = 3 };

struct TextInputTraits {
  KeyboardType keyboardType = KeyboardType::Default;
  ReturnKeyType returnKeyType = ReturnKeyType::Default;
  // The return key is disabled while the text is empty.
  bool enablesReturnKeyAutomatically = false;
  TextAutocorrectionType autocorrectionType = TextAutocorrectionType::Default;
  TextAutocapitalizationType autocapitalizationType = TextAutocapitalizationType::Sentences;
  bool secureTextEntry = false;
};

// The edit-menu actions a text input may offer (canPerformAction).
namespace EditAction {
inline constexpr const char* Cut = "cut";
inline constexpr const char* Copy = "copy";
inline constexpr const char* Paste = "paste";
inline constexpr const char* Select = "select";
inline constexpr const char* SelectAll = "selectAll";
inline constexpr const char* Replace = "replace";
inline constexpr const char* Define = "define";
}  // namespace EditAction

}  // namespace ui
