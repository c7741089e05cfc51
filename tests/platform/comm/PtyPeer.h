#pragma once
// The far end of a pseudo-terminal for the serial tests: the control under
// test opens the device path, the test reads and writes the other end.
#include <QByteArray>
#include <QString>

class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    bool isValid() const { return m_master >= 0; }
    QString path() const { return m_path; }
    void write(const QByteArray& bytes);
    // Reads what arrives until `count` bytes came or ms passed.
    QByteArray read(qsizetype count, int ms = 5000);
    // Reads what is there now.
    QByteArray readNow();
    // Closes the far end: the device goes away for the control.
    void close();

private:
    int m_master = -1;
    QString m_path;
};
