/*
 * Double-buffers output to a sink: the caller fills one of two blocks while a writer thread,
 * started by the first Submit, writes the other. m_pending, guarded by m_mutex, is the hand-off:
 * Submit waits until it is null, so at most one block is in flight. Finish flushes, on the calling
 * thread when no block was ever submitted.
 */
#include "conversion/block_pipeline.h"

#include <cstring>

#include "conversion/output_sink.h"

BlockPipeline::BlockPipeline(OutputSink& sink, size_t blockSize) : m_sink(sink) {
  m_blocks[0].resize(blockSize);
  m_blocks[1].resize(blockSize);
}

BlockPipeline::~BlockPipeline() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_changed.notify_all();
  if (m_writer.joinable()) m_writer.join();
}

char* BlockPipeline::Reserve(size_t size) {
  if (m_blocks[m_filling].size() - m_used < size) {
    Submit();
    // Only a header for a very long path outgrows a block; the other block is free by now.
    if (m_blocks[m_filling].size() < size) m_blocks[m_filling].resize(size);
  }
  return m_blocks[m_filling].data() + m_used;
}

void BlockPipeline::Append(std::string_view text) {
  char* const out = Reserve(text.size());
  std::memcpy(out, text.data(), text.size());
  Commit(out + text.size());
}

void BlockPipeline::Submit() {
  if (m_used == 0) return;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waiting for the previous block to be written is what frees the block switched to below.
    m_changed.wait(lock, [this] { return m_pending == nullptr; });
    m_pending = m_blocks[m_filling].data();
    m_pendingSize = m_used;
  }
  m_changed.notify_all();
  if (!m_writer.joinable()) m_writer = std::thread(&BlockPipeline::WriterLoop, this);
  m_filling ^= 1;
  m_used = 0;
}

void BlockPipeline::Finish() {
  if (!m_writer.joinable()) {
    if (m_used > 0 && !m_sink.Write(m_blocks[m_filling].data(), m_used)) m_failed = true;
    m_used = 0;
    return;
  }
  Submit();
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_pending == nullptr; });
}

void BlockPipeline::WriterLoop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_pending != nullptr || m_stopping; });
    // Stopping with a block pending still writes it: the loop returns only when nothing is
    // pending.
    if (m_pending == nullptr) return;
    const char* const block = m_pending;
    const size_t size = m_pendingSize;
    lock.unlock();
    // The sink is written unlocked, so the caller can fill the other block meanwhile.
    if (!m_sink.Write(block, size)) m_failed = true;
    lock.lock();
    m_pending = nullptr;
    m_changed.notify_all();
  }
}
