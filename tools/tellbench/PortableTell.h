#pragma once
// How long the portable exchanges make the user wait to be told that the
// meter never answers or never stops talking: the program's own Connect and
// Get Lot # clicks against the simulated portable meter on the loop link, on
// the virtual clock, from the moment the meter heard the exchange's request
// to the first message (or the link left unconnected).
#include "LinkSoak.h"

#include <QString>
#include <QStringList>

namespace portabletell {

// The exchanges measured, by the names the tool takes.
QStringList Exchanges();

// The bound is the exchange's tries x window plus one window; a lot's
// window is the pause after its request, the time its longest answer takes
// on the line and the silence that ends it.
linksoak::TellTime TimeToTell(const QString& exchange, bool endless);

} // namespace portabletell
