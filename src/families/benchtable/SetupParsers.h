#pragma once
// The setup values that the table-driven models report at connect, read into
// the rows of the Instrument Settings frame: the QSB analysers' parameters,
// the "CS?" answer of the RQ 50914 / RQ 50984 and the "FA?" answer of the
// PH 644 / PH 647 / PH 649. Pure functions of the reply texts.
#include <QString>
#include <array>
#include <optional>

namespace benchlink {

// The rows of the Instrument Settings frame (index 1 to 10; 0 unused).
using FrameRows = std::array<std::optional<QString>, 11>;

// Captions and visibility of the frame for a model.
struct FrameLayout {
    bool visible = false;
    int captionEntry = 0;                 // dictionary entry of the frame caption
    std::array<int, 11> rowEntries{};     // dictionary entry of row n, 0 hidden
};
FrameLayout Frame1Layout(const QString& model);

// One QSB command of the setup read and the frame row it fills (0 none).
struct QsbCommand {
    const char* command;
    int row;
    enum Kind { Arrival, Hundredths, Delta, ErrorCode, Counter } kind;
};
const std::array<QsbCommand, 11>& QsbCommands();
// What row shows for a reply (the reply without its CR).
QString QsbValueText(QsbCommand::Kind kind, const QString& reply);

// "CS?" answer: rows 1 to 8.
FrameRows ParseCalStatus50984(const QString& answer);

// "FA?" answer of the model: nullopt when a field that must be numeric is
// not (the frame caption then tells it and no row changes).
std::optional<FrameRows> ParseFaAnswer(const QString& model, const QString& answer);

} // namespace benchlink
