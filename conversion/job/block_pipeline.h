// Two output blocks: one is filled while the other is written by a second thread, so that
// formatting overlaps writing instead of adding to it. Outputs of one block never start the
// thread; neither do sinks for which the hand-over costs more than it saves.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

class OutputSink;

class BlockPipeline {
 public:
  BlockPipeline(OutputSink& sink, size_t blockSize, bool overlap);
  ~BlockPipeline();
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;

  // Room for `size` more bytes at the end of the block being filled; Commit() says how much of
  // it was used.
  char* Reserve(size_t size);
  void Commit(char* end) { m_used = static_cast<size_t>(end - m_blocks[m_filling].data); }
  void Append(std::string_view text);

  // True once a write has failed: the caller may stop early.
  bool Failed() const { return m_failed.load(std::memory_order_relaxed); }

  // Writes what is left and returns when the sink has received every block.
  void Finish();

 private:
  // Page-aligned storage: the kernel copies aligned whole pages fastest.
  struct Block {
    std::unique_ptr<char[]> storage;
    char* data = nullptr;
    size_t capacity = 0;
    void Allocate(size_t size);
  };

  void Submit();
  void StartWriter();
  void WriterLoop();

  OutputSink& m_sink;
  bool m_overlap;
  Block m_blocks[2];
  int m_filling = 0;
  size_t m_used = 0;

  std::thread m_writer;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  const char* m_pending = nullptr;  // the block handed to the writer, until it is written
  size_t m_pendingSize = 0;
  bool m_stopping = false;
  std::atomic<bool> m_failed{false};
};
