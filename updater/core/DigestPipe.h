#pragma once

#include "FileDigest.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// Hashes a download's blocks on a thread of its own while the next ones are received, so checking
// a file costs the transfer next to nothing where a second core is free. The caller fills a block
// from acquire(), hands it on with submit() and gets the hash of everything, in order, from hex().
class DigestPipe {
public:
    // blocks of blockSize bytes in flight at most; bytes already on disk can go first (digest()).
    explicit DigestPipe(qint64 blockSize, int blocks = 32);
    ~DigestPipe();
    DigestPipe(const DigestPipe&) = delete;
    DigestPipe& operator=(const DigestPipe&) = delete;

    // Before the first block: the digest the blocks are added to (to feed the part of a copy that
    // is already on disk).
    FileDigest& digest() { return m_digest; }
    // A free block to fill; waits while every block is still being hashed.
    char* acquire();
    // The first size bytes of a block from acquire(), to be hashed after those submitted before.
    void submit(char* block, qint64 size);
    // The hash of everything fed (lowercase hex), once every block is hashed; the pipe is spent.
    QByteArray hex();

private:
    void run();

    FileDigest m_digest;
    std::vector<QByteArray> m_storage;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char*> m_free;
    std::deque<std::pair<char*, qint64>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
};
