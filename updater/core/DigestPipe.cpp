/*
 * Runs a one-worker hashing pipeline over a fixed pool of preallocated blocks shared by the caller
 * and a thread. A block moves from the free list to the caller (acquire), then to the queue
 * (submit), then to the worker, which hashes it in submission order and returns it to the free
 * list. One mutex guards both lists, and one condition variable is notified on every change,
 * waking both kinds of waiter. hex stops the worker only after the queue drains, while the
 * destructor discards queued blocks.
 */
#include "DigestPipe.h"

DigestPipe::DigestPipe(qint64 blockSize, int blocks) {
    m_storage.reserve(size_t(blocks));
    for (int i = 0; i < blocks; ++i) {
        m_storage.emplace_back(qsizetype(blockSize), Qt::Uninitialized);
        m_free.push_back(m_storage.back().data());
    }
    m_thread = std::thread([this] { run(); });
}

DigestPipe::~DigestPipe() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        // Queued blocks are discarded here, so run returns without hashing them.
        m_queue.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

char* DigestPipe::acquire() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_free.empty(); });
    char* block = m_free.back();
    m_free.pop_back();
    return block;
}

void DigestPipe::submit(char* block, qint64 size) {
    {
        const std::lock_guard lock(m_mutex);
        m_queue.emplace_back(block, size);
    }
    m_changed.notify_all();
}

void DigestPipe::run() {
    for (;;) {
        std::pair<char*, qint64> job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // The queue is empty here only when stopping, so the join in hex waits for every
            // queued block to be hashed first.
            if (m_queue.empty())
                return;
            job = m_queue.front();
            m_queue.pop_front();
        }
        m_digest.add(job.first, job.second);
        {
            const std::lock_guard lock(m_mutex);
            m_free.push_back(job.first);
        }
        m_changed.notify_all();
    }
}

QByteArray DigestPipe::hex() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    return m_digest.hex();
}
