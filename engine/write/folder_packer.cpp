/*
 * Packs a list of items into one archive with a pool of worker threads. The calling thread reads
 * each file, cuts it into pieces and submits one compression task per piece. It queues a Job per
 * piece or folder in archive order. Push writes jobs from the front of that queue once too many
 * input bytes or jobs are pending, and Run drains the rest. WriteFront waits on each piece's
 * future and gives its result to the archive writer: BeginFile on a file's first piece, WriteData
 * on every piece, and EndFile on its last. Per-file CRC-32 and size build up in a queue that runs
 * parallel to the files in flight.
 */
#include "engine/write/folder_packer.h"

#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "engine/codec/piece_deflater.h"
#include "engine/crypto/crc32.h"
#include "engine/format/zip_constants.h"
#include "engine/write/source_scan.h"
#include "engine/write/worker_pool.h"
#include "platform/file_stream.h"
#include "platform/filesystem.h"

namespace tolmera::engine {

namespace {

namespace FileMode = platform::FileMode;
using Buffer = std::vector<uint8_t>;

// Small files in flight at most, besides the byte limit.
constexpr size_t kPendingJobs = 256;

struct PieceResult {
  Buffer packed;
  uint32_t crc32 = 0;
  uint16_t method = kMethodStored;
  std::unique_ptr<TZFEntryCipher> cipher;  // a file's first piece, in AES archives
};

// One folder, or one piece of a file, on its way to the archive.
struct Job {
  size_t item = 0;
  bool first = true;
  bool last = true;
  uint64_t inputSize = 0;
  std::future<PieceResult> result;  // not valid for a folder
};

// A file's pieces add up here as they are written.
struct FileState {
  uint32_t crc32 = 0;
  uint64_t size = 0;
  std::optional<uint32_t> announcedCrc;  // known before the data: the traditional cipher's pre-pass
};

// `deflater` is the running thread's own, made on its first piece.
PieceResult CompressPiece(std::unique_ptr<TZFPieceDeflater>& deflater, int level, const Buffer& dictionary,
                          Buffer& input, bool whole, bool last) {
  // The CRC-32 is taken from the uncompressed input before compression, so pieces can later be
  // combined with Crc32Combine.
  PieceResult result;
  result.crc32 = Crc32(input.data(), input.size());
  if (level > 0 && !input.empty()) {
    if (!deflater) deflater = std::make_unique<TZFPieceDeflater>(level);
    deflater->Compress(dictionary, input, last, result.packed);
    result.method = kMethodDeflated;
    // A whole file that does not shrink is stored.
    if (!whole || result.packed.size() < input.size()) return result;
  }
  // Moving from `input` takes the piece's buffer for the output; an empty file, or level 0, ends
  // here as stored.
  result.packed = std::move(input);
  result.method = kMethodStored;
  return result;
}

class Packer {
 public:
  Packer(const std::u16string& root, const std::vector<TZFSourceItem>& items, platform::Stream& out,
         const TZFPackSettings& settings, const TZFPackProgress& progress)
      : root_(root),
        items_(items),
        settings_(settings),
        progress_(progress),
        writer_(out, settings.write),
        pool_(settings.threads != 0 ? settings.threads : std::max(1u, std::thread::hardware_concurrency())) {
    // Each slot is used only by the pool thread whose number is passed to the task, so the
    // deflaters need no locking.
    deflaters_.resize(pool_.Threads());
    for (const TZFSourceItem& item : items) total_ += item.size;
  }

  void Run() {
    for (size_t index = 0; index < items_.size(); ++index) {
      if (items_[index].isFolder) {
        // A folder gets a job with no future, so it keeps its place among the files in write
        // order.
        Push(Job{index, true, true, 0, {}});
      } else {
        ReadFile(index);
      }
    }
    while (!jobs_.empty()) WriteFront();
    // Finish runs only after every queued job has been written.
    writer_.Finish();
  }

 private:
  std::unique_ptr<platform::FileStream> Open(const TZFSourceItem& item) {
    const std::u16string path = SourcePath(root_, item);
    std::unique_ptr<platform::FileStream> file;
    try {
      file = std::make_unique<platform::FileStream>(path, FileMode::OpenRead | FileMode::ShareDenyWrite);
    } catch (const Exception& error) {
      throw ESourceError(u"cannot read " + platform::DisplayPath(path) + u": " + error.Message());
    }
    // The file must still have the size the listing gave; otherwise the entry would not match its
    // scanned item.
    if (static_cast<uint64_t>(file->Size()) != item.size) throw Changed(item);
    return file;
  }

  ESourceError Changed(const TZFSourceItem& item) const {
    return ESourceError(platform::DisplayPath(SourcePath(root_, item)) + u" changed while it was being packed");
  }

  void ReadExactly(platform::Stream& file, const TZFSourceItem& item, uint8_t* buffer, size_t count) {
    size_t got = 0;
    try {
      // Reads until `count` bytes are in or Read returns 0. A short total means the file shrank
      // after it was opened.
      for (size_t n; got < count && (n = file.Read(buffer + got, count - got)) > 0;) got += n;
    } catch (const Exception& error) {
      throw ESourceError(u"cannot read " + platform::DisplayPath(SourcePath(root_, item)) + u": " + error.Message());
    }
    if (got != count) throw Changed(item);
  }

  void ReadFile(size_t index) {
    const TZFSourceItem& item = items_[index];
    auto file = Open(item);
    // Rounds up and gives at least one piece, so an empty file still gets one job. Example:
    // 2,621,440 bytes gives (2,621,440 + 1,048,575) / 1,048,576 = 3 pieces.
    const uint64_t pieces = std::max<uint64_t>(1, (item.size + kPackPieceSize - 1) / kPackPieceSize);
    FileState state;
    // The traditional cipher needs the CRC-32 before the data. A one-piece file has it from its
    // piece result before BeginFile, but a larger file needs a full read first, followed by a seek
    // back to the start.
    if (settings_.write.encryption == TZFEncryption::kTraditional && pieces > 1) {
      state.announcedCrc = CrcOfFile(*file, item);
      file->Seek(0, platform::SeekOrigin::Begin);
    }
    // The file's state goes in at read time. WriteFront takes it from the front, because a file's
    // jobs are contiguous and files are written in the order they are read.
    states_.push_back(state);
    auto dictionary = std::make_shared<Buffer>();
    // The entry's key derivation runs with its first piece, on a worker.
    auto makeCipher = writer_.PrepareCipher(item);
    for (uint64_t piece = 0; piece < pieces; ++piece) {
      const uint64_t offset = piece * kPackPieceSize;
      // Only the last piece can be shorter. Example: the third piece of that 2,621,440-byte file
      // holds 524,288 bytes.
      auto input = std::make_shared<Buffer>(static_cast<size_t>(std::min<uint64_t>(kPackPieceSize, item.size - offset)));
      ReadExactly(*file, item, input->data(), input->size());
      const bool last = piece + 1 == pieces;
      auto task = std::make_shared<std::packaged_task<PieceResult(unsigned)>>(
          [this, level = settings_.level, dictionary, input, whole = pieces == 1, last,
           makeCipher = piece == 0 ? std::move(makeCipher) : nullptr](unsigned thread) {
            PieceResult result = CompressPiece(deflaters_[thread], level, *dictionary, *input, whole, last);
            if (makeCipher) result.cipher = makeCipher();
            return result;
          });
      Job job{index, piece == 0, last, input->size(), task->get_future()};
      if (!last && settings_.level > 0) {
        // The next piece is primed with up to one window of this piece's tail. The new buffer
        // leaves the earlier task's dictionary untouched.
        const size_t keep = std::min(input->size(), kDeflateWindowSize);
        dictionary = std::make_shared<Buffer>(input->end() - static_cast<ptrdiff_t>(keep), input->end());
      }
      // The task is submitted before Push, because Push may block while it writes earlier jobs.
      pool_.Submit([task](unsigned thread) { (*task)(thread); });
      Push(std::move(job));
    }
  }

  uint32_t CrcOfFile(platform::Stream& file, const TZFSourceItem& item) {
    Buffer buffer(kPackPieceSize);
    uint32_t crc = 0xFFFFFFFFu;
    for (uint64_t left = item.size; left > 0;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left, buffer.size()));
      ReadExactly(file, item, buffer.data(), n);
      crc = Crc32Update(crc, buffer.data(), n);
      left -= n;
    }
    return ~crc;
  }

  void Push(Job job) {
    pendingBytes_ += job.inputSize;
    jobs_.push_back(std::move(job));
    while (!jobs_.empty() && (pendingBytes_ > kPackPendingBytes || jobs_.size() > kPendingJobs)) WriteFront();
  }

  void WriteFront() {
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    pendingBytes_ -= job.inputSize;
    const TZFSourceItem& item = items_[job.item];
    if (item.isFolder) {
      writer_.AddFolder(item);
      return;
    }
    // Blocks until the worker has finished this piece, and rethrows any exception the task threw.
    PieceResult result = job.result.get();
    FileState& state = states_.front();
    if (job.first) {
      const bool whole = job.last;
      // A one-piece file's CRC-32 and size are known, so its local header is final at once. Other
      // files give only the pre-pass CRC (traditional cipher) and leave the header for EndFile to
      // rewrite.
      writer_.BeginFile(item, result.method, whole ? std::optional(result.crc32) : state.announcedCrc,
                        whole ? std::optional<uint64_t>(result.packed.size()) : std::nullopt, std::move(result.cipher));
      state.crc32 = result.crc32;
    } else {
      // The piece length passed here fits 32 bits, because a piece is at most kPackPieceSize
      // bytes.
      state.crc32 = Crc32Combine(state.crc32, result.crc32, static_cast<uint32_t>(job.inputSize));
    }
    state.size += job.inputSize;
    writer_.WriteData(result.packed);
    done_ += job.inputSize;
    if (job.last) {
      // A mismatch means the file's contents changed between the CRC pre-pass and the read that
      // was packed.
      if (state.announcedCrc && *state.announcedCrc != state.crc32) throw Changed(item);
      // A file in several pieces can only be judged once all its deflated pieces are written. If
      // the data did not come out smaller than the input, it is written again as stored.
      if (!job.first && settings_.level > 0 && writer_.CurrentPackedSize() >= state.size) RewriteStored(item);
      writer_.EndFile(state.crc32, state.size);
      states_.pop_front();
    }
    // Progress is reported after every job, folders included.
    if (progress_) progress_(done_, total_, item.name);
  }

  // The file's deflated data did not shrink: its data goes in again, stored.
  void RewriteStored(const TZFSourceItem& item) {
    // Resets the entry to stored before its data is written again. EndFile then uses the CRC-32
    // and size from the first read.
    writer_.RestartStored();
    auto file = Open(item);
    Buffer buffer;
    for (uint64_t left = item.size; left > 0;) {
      buffer.resize(static_cast<size_t>(std::min<uint64_t>(left, kPackPieceSize)));
      ReadExactly(*file, item, buffer.data(), buffer.size());
      left -= buffer.size();
      writer_.WriteData(buffer);
    }
  }

  // These members are references, so the caller's objects must outlive Run; PackItems keeps them
  // alive by running a temporary Packer.
  const std::u16string& root_;
  const std::vector<TZFSourceItem>& items_;
  const TZFPackSettings& settings_;
  const TZFPackProgress& progress_;
  TZFArchiveWriter writer_;
  std::deque<Job> jobs_;
  std::deque<FileState> states_;  // of the files read and not yet written whole
  uint64_t pendingBytes_ = 0;
  uint64_t done_ = 0;
  uint64_t total_ = 0;
  std::vector<std::unique_ptr<TZFPieceDeflater>> deflaters_;  // one per thread of the pool
  TZFWorkerPool pool_;  // last: its threads end before the jobs and deflaters they use
};

}  // namespace

void PackItems(const std::u16string& root, const std::vector<TZFSourceItem>& items, platform::Stream& out,
               const TZFPackSettings& settings, const TZFPackProgress& progress) {
  Packer(root, items, out, settings, progress).Run();
}

}  // namespace tolmera::engine
