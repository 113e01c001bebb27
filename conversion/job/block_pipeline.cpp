#include "conversion/job/block_pipeline.h"

#include <cstdint>
#include <cstring>
#include <system_error>

#include "conversion/files/output_sink.h"

namespace {

constexpr size_t kPageSize = 4096;

// Blocks go out in whole multiples of this, the rest waits for the next block, so that file
// writes start on page boundaries, which the kernel copies faster than odd-sized writes.
constexpr size_t kWriteGranule = 64 * 1024;

}  // namespace

void BlockPipeline::Block::Allocate(size_t size) {
  std::unique_ptr<char[]> fresh(new char[size + kPageSize]);
  const auto address = reinterpret_cast<uintptr_t>(fresh.get());
  char* const aligned = fresh.get() + (kPageSize - address % kPageSize) % kPageSize;
  if (data != nullptr) std::memcpy(aligned, data, capacity < size ? capacity : size);
  storage = std::move(fresh);
  data = aligned;
  capacity = size;
}

BlockPipeline::BlockPipeline(OutputSink& sink, size_t blockSize, bool overlap)
    : m_sink(sink), m_overlap(overlap) {
  // Room for a whole block after the tail that a previous block left behind.
  m_blocks[0].Allocate(blockSize + kWriteGranule);
  m_blocks[1].Allocate(blockSize + kWriteGranule);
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
  if (m_blocks[m_filling].capacity - m_used < size) {
    Submit();
    // Only a header for a very long path outgrows a block; the other block is free by now.
    Block& block = m_blocks[m_filling];
    if (block.capacity - m_used < size) block.Allocate(m_used + size);
  }
  return m_blocks[m_filling].data + m_used;
}

void BlockPipeline::Append(std::string_view text) {
  char* const out = Reserve(text.size());
  std::memcpy(out, text.data(), text.size());
  Commit(out + text.size());
}

void BlockPipeline::Submit() {
  const size_t whole = m_used / kWriteGranule * kWriteGranule;
  if (whole == 0) return;
  char* const filled = m_blocks[m_filling].data;
  if (m_overlap && !m_writer.joinable()) StartWriter();
  if (!m_overlap) {
    if (!m_sink.Write(filled, whole)) m_failed = true;
    m_used -= whole;
    std::memmove(filled, filled + whole, m_used);
    return;
  }
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending == nullptr; });
    m_pending = filled;
    m_pendingSize = whole;
  }
  m_changed.notify_all();
  // The writer reads only the whole part; the tail moves to the block written before, which
  // the wait above has seen finished.
  m_filling ^= 1;
  m_used -= whole;
  std::memcpy(m_blocks[m_filling].data, filled + whole, m_used);
}

void BlockPipeline::StartWriter() {
  try {
    m_writer = std::thread(&BlockPipeline::WriterLoop, this);
  } catch (const std::system_error&) {
    // No thread to be had (a process limit, say): every block is written here, in turn.
    m_overlap = false;
  }
}

void BlockPipeline::Finish() {
  Submit();
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pending == nullptr; });
  }
  if (m_used > 0 && !m_sink.Write(m_blocks[m_filling].data, m_used)) m_failed = true;
  m_used = 0;
}

void BlockPipeline::WriterLoop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_pending != nullptr || m_stopping; });
    if (m_pending == nullptr) return;
    const char* const block = m_pending;
    const size_t size = m_pendingSize;
    lock.unlock();
    if (!m_sink.Write(block, size)) m_failed = true;
    lock.lock();
    m_pending = nullptr;
    m_changed.notify_all();
  }
}
