#pragma once
// What the player is told when the game cannot start, in the player's language.
#include <filesystem>
#include <string>
#include <string_view>

struct StartMessage {
    std::string title;
    std::string text;  // one line, for a message box and for stderr alike
};

class StartMessages {
  public:
    // Another copy of the game holds the data folder. `language` is a two-letter code.
    static StartMessage AlreadyRunning(std::string_view language,
                                       const std::filesystem::path& folder);
    // The browser's form: another tab or window of the same site has the game open.
    static StartMessage OpenInAnotherTab(std::string_view language);
};
