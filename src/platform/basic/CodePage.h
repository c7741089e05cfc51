#pragma once
// ANSI code pages of the files the program shares with the original:
// 1252 (Western) and 1253 (Greek).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform::os {

QString decodeAnsi(const QByteArray& bytes, int codePage = 1252);
QString decodeAnsi(QByteArrayView bytes, int codePage = 1252);
QByteArray encodeAnsi(const QString& text, int codePage = 1252);

} // namespace platform::os
