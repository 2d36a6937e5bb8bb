#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder on a file system of its own with little room (a tmpfs of the given size, "3m", "16k"),
// for what a full disk does. Mounting needs root: elsewhere isReady() is false and the test skips.
class SmallDisk {
public:
    explicit SmallDisk(const QString& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isReady() const { return m_mounted; }
    QString path() const { return m_path; }
    // Fills the file system to its last byte with a file of that name in the folder.
    bool fill(const QString& fileName) const;
    // Fills it up to leave about kilobytes free (the file "filler").
    void leaveFree(int kilobytes) const;

private:
    QTemporaryDir m_outer;
    QString m_path;
    bool m_mounted = false;
};
