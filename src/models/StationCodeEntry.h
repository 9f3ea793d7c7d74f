#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "models/RemotePrintAuthResult.h"
#include "models/RemotePrintCode.h"

namespace mevo {

// The printing pane's code block without its widgets: what is typed, what is saved (a
// station code only as its mask), and the rules for saving and checking. A station code
// is a credential: the block never holds a saved one in full.
struct StationCodeEntry {
    // The four kinds of a typed code.
    enum class Kind { empty, locationCode, stationCode, stationCodeWithExcludedLetters };

    std::string codeInput;
    std::optional<std::string> savedStationMask;  // the saved code is a station code
    bool isChangingStationCode = false;
    bool hasSavedCode = false;
    bool checking = false;
    std::optional<std::string> codeError;
    // The settings text of remotePrintLocationCode, "" when absent (never the secret).
    std::string storedLocationText;

    // What the block shows for the effective saved code `saved` and the stored settings text.
    // Run where the secret was read: only the mask leaves.
    static StationCodeEntry fromSaved(std::string_view saved, std::string storedLocationText);
    // Keeps what the check and the error hold; takes the saved side afresh.
    void reload(const StationCodeEntry& fresh);

    static Kind kindOf(std::string_view text);

    // A text field instead of the mask: nothing is saved as a station code, or "Change…".
    bool editing() const { return !savedStationMask || isChangingStationCode; }
    // "Change…" (true) and "Keep Current" (false): an empty field, no refusal.
    void setChangingCode(bool changing);
    // A typed change clears the refusal.
    void type(std::string text);

    bool codeNeedsSaving() const;
    bool canCheckCode() const;
    // Save's guard: a station-shaped code with I, L, O or U while editing.
    bool saveBlocked() const;

    // The line under the field.
    enum class Line { none, error, location, station, excludedLetters };
    Line statusLine() const;
    std::string statusText() const;

    // What "Check Code" sends: the typed code, or the saved one (`typed` false), read only
    // where it is sent.
    struct CheckPlan {
        bool typed = false;
        std::string code;  // the typed code; empty for the saved one
        bool isStation = false;
        bool remember = false;  // a signed-in answer is remembered (if still the saved code)
    };
    // None: nothing to send.
    std::optional<CheckPlan> checkPlan() const;

    // Whether two codes are the same saved code: station codes compare in stored form,
    // anything else exactly.
    static bool sameCode(std::string_view a, std::string_view b);

    static constexpr std::string_view kExcludedLettersText =
        "This looks like a station code but contains I, L, O or U, which station codes never use. Check for a "
        "1/I or 0/O mix-up.";
};

// The check's answer as the block shows and announces it.
struct StationCheckTexts {
    // "Signed in", "Signed in (last checked)".
    static std::string summaryTitle(const std::optional<std::string>& title);
    // "Account or vendor: X" / "Station: Y" for a station code, else "Account" / "Location";
    // an empty name is "—".
    static std::string accountLine(bool isStation, const std::string& account);
    static std::string locationLine(bool isStation, const std::string& location);
    // The line shown for a failed check (empty for a signed-in answer).
    static std::string failureText(const RemotePrintAuthResult& result);
    static std::string announcement(const RemotePrintAuthResult& result);
};

}  // namespace mevo
