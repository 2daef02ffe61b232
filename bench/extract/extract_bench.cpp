// Extraction throughput and peak memory of the engine against peer
// extractors on the same archives, in one run of this program.
//
//   tolmera_extract_bench [--work DIR] [--rounds N] [--sets deflated,aes,stored,small,memory]
//
// The archives are generated once into the work folder (default
// /tmp/tolmera-extract-bench) and kept for later runs:
//   deflated  512 MiB of mixed data (text-like, random, runs) in four files,
//             deflated by Info-ZIP zip (level 6)
//   aes       the same four files, 7-Zip's ZIP with AES-256 (deflated)
//   stored    the same four files stored (zip -0), against `cp -r` of them
//             and a plain loop that copies and checks them (RunCopyLoop)
//   small     20,000 files of 500 to 3,000 bytes in 100 folders, deflated
//   memory    50 MiB in one file, and 5 GiB in one ZIP64 entry (Python's
//             zipfile, level 1): the engine's peak memory on both
// Every contender runs as a child process (this program itself for the
// engine and for the plain zlib loop) into an empty folder, after a sync;
// the best wall time of N rounds counts, with the child's CPU time and peak
// resident memory (wait4). Goals are judged by wall time and by CPU time:
// on a shared machine the CPU time is the steadier of the two. Peers: unzip -o, 7z x, bsdtar -xf, Python's
// zipfile; one that is missing or cannot read an archive is reported as
// skipped. The plain zlib loop reads each entry's raw deflate data in 1 MiB
// chunks, inflates into 1 MiB, writes the output to its file and keeps
// zlib's CRC-32: the least a correct extractor does. It also runs in zlib's
// wrapped mode, as the engine's binding does, to show what that mode costs.
// (A measuring program for Linux: it calls the C library directly.)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/catalogue/dir_manager.h"
#include "engine/component/zip_archiver.h"
#include "engine/crypto/crc32.h"
#include "engine/extract/extract_entries.h"
#include "platform/filesystem.h"
#include "tests/engine/codec/test_data.h"

namespace {

namespace fs = std::filesystem;
using tolmera::engine::testing::DataKind;
using tolmera::engine::testing::TestDataSource;

constexpr uint64_t kMiB = 1024 * 1024;
constexpr const char* kPassword = "secret";

// ---- Children: the engine and the plain zlib loop ----

std::u16string WindowsPath(const std::string& native) { return tolmera::platform::FromNativePath(native); }

int RunEngine(const std::string& archive, const std::string& destination) {
  tolmera::engine::TZipArchiver zip(u"ZipArchiver1");
  zip.FileName = WindowsPath(archive);
  zip.BaseDir = WindowsPath(destination);
  zip.SetPassword(kPassword);
  int failures = 0;
  zip.OnProcessFileFailure = [&failures](tolmera::engine::TZFBaseArchiver&, const std::u16string&,
                                         tolmera::engine::TZFProcessOperation, int32_t, int32_t,
                                         const std::u16string&, tolmera::engine::TZFAction& action) {
    ++failures;
    action = tolmera::engine::fxaIgnore;
  };
  zip.Open();
  tolmera::engine::ExtractEntries(zip, u"*.*", 10431, u"");
  zip.Close();
  return failures == 0 ? 0 : 1;
}

// Where the entry's data starts in the archive `fd`: after its local header,
// name and extra field.
off_t EntryDataOffset(int fd, const tolmera::engine::TDirItem& item) {
  uint8_t local[30];
  const off_t header = static_cast<off_t>(tolmera::engine::EntryHeaderOffset(item));
  if (::pread(fd, local, sizeof local, header) != static_cast<ssize_t>(sizeof local)) return -1;
  return header + 30 + (local[26] | local[27] << 8) + (local[28] | local[29] << 8);
}

// Creates destination/<entry name> and its folders; the open descriptor.
int CreateEntryFile(const std::string& destination, const tolmera::engine::TDirItem& item) {
  const fs::path target = fs::path(destination) / tolmera::platform::NativePath(item.EntryName);
  fs::create_directories(target.parent_path());
  return ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

// Inflates every deflated entry with a plain loop into destination/<name>;
// the catalogue only says where the entries are. Raw deflate mode, or
// `wrapped`: zlib's own format with the two header bytes the engine's binding
// puts in front, which makes zlib keep an Adler-32 of the output as well.
int RunZlibLoop(const std::string& archive, const std::string& destination, bool wrapped) {
  using namespace tolmera::engine;
  TZipArchiver zip;
  zip.FileName = WindowsPath(archive);
  zip.Open();
  std::vector<uint8_t> input(kMiB + 2);
  std::vector<uint8_t> output(kMiB);
  FILE* in = std::fopen(archive.c_str(), "rb");
  int failures = 0;
  const TZFDirArray& catalogue = zip.DirManager()->Catalogue;
  for (int32_t i = 0; i < catalogue.Count(); ++i) {
    const TDirItem& item = catalogue.ItemAt(i);
    if (item.WorkingMethod != 8) continue;
    const off_t data = EntryDataOffset(fileno(in), item);
    if (data < 0) return 2;
    fseeko(in, data, SEEK_SET);
    const int out = CreateEntryFile(destination, item);
    z_stream stream{};
    inflateInit2(&stream, wrapped ? 15 : -15);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t left = EntryCompressedSize(item);
    int code = Z_OK;
    size_t header = wrapped ? 2 : 0;
    input[0] = 0x78;
    input[1] = 0x01;
    while (left > 0 && code != Z_STREAM_END) {
      const size_t chunk = std::fread(input.data() + header, 1, std::min<uint64_t>(left, kMiB), in);
      if (chunk == 0) break;
      left -= chunk;
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(chunk + header);
      header = 0;
      do {
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        code = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = output.size() - stream.avail_out;
        if (::write(out, output.data(), produced) != static_cast<ssize_t>(produced)) return 2;
        crc = crc32(crc, output.data(), static_cast<uInt>(produced));
      } while (code == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0));
      if (code != Z_OK && code != Z_BUF_ERROR && code != Z_STREAM_END) break;
    }
    inflateEnd(&stream);
    ::close(out);
    failures += crc != item.CentralHeader.Crc32;
  }
  std::fclose(in);
  return failures == 0 ? 0 : 1;
}

// Copies every stored entry with a plain loop into destination/<name>: reads
// 1 MiB at a time, runs the CRC-32 over it (the engine's fastest, so the loop
// is not slowed by a slower checksum) and writes it in 65,535-byte pieces, as
// the engine does. What any extractor that checks stored data must do at
// least; unlike cp it cannot hand the copy to the kernel, as every byte has to
// pass through its CRC-32.
int RunCopyLoop(const std::string& archive, const std::string& destination) {
  using namespace tolmera::engine;
  TZipArchiver zip;
  zip.FileName = WindowsPath(archive);
  zip.Open();
  std::vector<uint8_t> buffer(kMiB);
  const int in = ::open(archive.c_str(), O_RDONLY);
  int failures = 0;
  const TZFDirArray& catalogue = zip.DirManager()->Catalogue;
  for (int32_t i = 0; i < catalogue.Count(); ++i) {
    const TDirItem& item = catalogue.ItemAt(i);
    if (item.WorkingMethod != 0 || item.EntryName.ends_with(u"/")) continue;
    const off_t data = EntryDataOffset(in, item);
    if (data < 0) return 2;
    ::lseek(in, data, SEEK_SET);
    const int out = CreateEntryFile(destination, item);
    uint32_t crc = 0xFFFFFFFFu;
    for (uint64_t left = EntryCompressedSize(item); left > 0;) {
      const ssize_t got = ::read(in, buffer.data(), std::min<uint64_t>(left, kMiB));
      if (got <= 0) return 2;
      left -= static_cast<uint64_t>(got);
      for (ssize_t at = 0; at < got; at += 65535) {
        const size_t piece = std::min<size_t>(65535, static_cast<size_t>(got - at));
        crc = Crc32Update(crc, buffer.data() + at, piece);
        if (::write(out, buffer.data() + at, piece) != static_cast<ssize_t>(piece)) return 2;
      }
    }
    ::close(out);
    failures += ~crc != item.CentralHeader.Crc32;
  }
  ::close(in);
  return failures == 0 ? 0 : 1;
}

// ---- Measuring children ----

struct Measure {
  bool ok = false;
  double wall = 0;  // seconds
  double cpu = 0;   // user + system seconds
  long peakKiB = 0;
};

// Runs `argv` in `cwd` with its output silenced; wall time, CPU time and
// peak memory of that child alone.
Measure RunChild(const std::vector<std::string>& argv, const std::string& cwd = ".") {
  ::sync();
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(cwd.c_str()) != 0) _exit(127);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Measure m;
  m.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  m.peakKiB = usage.ru_maxrss;
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

bool Have(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

int Shell(const std::string& command) { return std::system(command.c_str()); }

// ---- Data ----

void WriteMixedFile(const fs::path& path, uint64_t size, uint32_t seed) {
  TestDataSource source(DataKind::kMixed, seed);
  std::vector<uint8_t> block(kMiB);
  std::ofstream out(path, std::ios::binary);
  for (uint64_t done = 0; done < size; done += block.size()) {
    block.resize(std::min<uint64_t>(kMiB, size - done));
    source.Fill(block);
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
  }
}

struct Paths {
  fs::path work;
  fs::path mixed() const { return work / "source" / "mixed"; }
  fs::path small() const { return work / "source" / "small"; }
  fs::path single() const { return work / "source" / "single"; }
  fs::path archive(const std::string& name) const { return work / (name + ".zip"); }
  fs::path scratch() const { return work / "out"; }
};

void Prepare(const Paths& p, const std::vector<std::string>& sets) {
  auto wanted = [&](const char* s) { return std::find(sets.begin(), sets.end(), s) != sets.end(); };
  auto make = [&](const std::string& name, const std::string& command) {
    if (fs::exists(p.archive(name))) return;
    std::printf("making %s.zip ...\n", name.c_str());
    std::fflush(stdout);
    if (Shell(command) != 0) std::fprintf(stderr, "could not make %s.zip\n", name.c_str());
  };
  if (wanted("deflated") || wanted("aes") || wanted("stored")) {
    fs::create_directories(p.mixed());
    for (int i = 0; i < 4; ++i) {
      const fs::path file = p.mixed() / ("part" + std::to_string(i) + ".bin");
      if (!fs::exists(file)) WriteMixedFile(file, 128 * kMiB, 1000 + i);
    }
    const std::string in = "cd '" + p.mixed().string() + "' && ";
    if (wanted("deflated")) make("deflated", in + "zip -q -X -6 '" + p.archive("deflated").string() + "' *.bin");
    if (wanted("stored")) make("stored", in + "zip -q -X -0 '" + p.archive("stored").string() + "' *.bin");
    if (wanted("aes") && Have("7z")) {
      make("aes", in + "7z a -tzip -bd -bso0 -mem=AES256 -p" + kPassword + " '" + p.archive("aes").string() + "' *.bin");
    }
  }
  if (wanted("small") && !fs::exists(p.archive("small"))) {
    TestDataSource text(DataKind::kText, 77);
    std::vector<uint8_t> bytes;
    for (int d = 0; d < 100; ++d) {
      const fs::path folder = p.small() / ("d" + std::to_string(d));
      fs::create_directories(folder);
      for (int f = 0; f < 200; ++f) {
        bytes.resize(500 + (d * 200 + f) * 7919 % 2501);
        text.Fill(bytes);
        std::ofstream(folder / ("f" + std::to_string(f) + ".txt"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      }
    }
    make("small", "cd '" + p.small().string() + "' && zip -q -r -X '" + p.archive("small").string() + "' .");
  }
  if (wanted("memory")) {
    fs::create_directories(p.single());
    const fs::path file = p.single() / "50m.bin";
    if (!fs::exists(file)) WriteMixedFile(file, 50 * kMiB, 4242);
    make("mem50m", "cd '" + p.single().string() + "' && zip -q -X '" + p.archive("mem50m").string() + "' 50m.bin");
    // 5 GiB of the same mixed bytes over and over, one ZIP64 entry.
    make("mem5g", "python3 -c \"import zipfile,zlib\n"
                  "data=open('" + file.string() + "','rb').read()\n"
                  "with zipfile.ZipFile('" + p.archive("mem5g").string() +
                  "','w',zipfile.ZIP_DEFLATED,compresslevel=1) as z:\n"
                  "  with z.open('5g.bin','w',force_zip64=True) as f:\n"
                  "    for i in range(5*1024//50): f.write(data)\n"
                  "    f.write(data[:(5*1024*1024*1024)%len(data)])\"");
  }
}

// ---- Contenders ----

struct Contender {
  std::string name;
  std::string tool;  // must exist
  std::function<std::vector<std::string>(const std::string& archive, const std::string& out)> argv;
  std::string cwd = ".";
};

std::string self;

std::vector<Contender> Peers(bool encrypted) {
  std::vector<Contender> peers = {
      {"unzip -o", "unzip",
       [encrypted](const std::string& a, const std::string& o) {
         std::vector<std::string> v = {"unzip", "-o", "-q"};
         if (encrypted) v.insert(v.end(), {"-P", kPassword});
         v.insert(v.end(), {a, "-d", o});
         return v;
       }},
      {"7z x", "7z",
       [](const std::string& a, const std::string& o) {
         return std::vector<std::string>{"7z", "x", "-y", "-bd", std::string("-p") + kPassword, "-o" + o, a};
       }},
      {"bsdtar -xf", "bsdtar",
       [](const std::string& a, const std::string& o) {
         return std::vector<std::string>{"bsdtar", "--passphrase", kPassword, "-xf", a, "-C", o};
       }},
      {"python zipfile", "python3",
       [](const std::string& a, const std::string& o) {
         return std::vector<std::string>{"python3", "-c",
                                         "import sys,zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2], "
                                         "pwd=b'secret')",
                                         a, o};
       }},
  };
  return peers;
}

Contender Engine() {
  return {"tolmera", "", [](const std::string& a, const std::string& o) {
            return std::vector<std::string>{self, "--run-engine", a, o};
          }};
}

Contender CopyLoop() {
  return {"plain copy loop", "", [](const std::string& a, const std::string& o) {
            return std::vector<std::string>{self, "--run-copy", a, o};
          }};
}

Contender ZlibLoop(bool wrapped) {
  return {wrapped ? "zlib loop, wrapped" : "plain zlib loop", "",
          [wrapped](const std::string& a, const std::string& o) {
            return std::vector<std::string>{self, wrapped ? "--run-zlib-wrapped" : "--run-zlib", a, o};
          }};
}

// Best of `rounds`, the contenders taking turns.
std::map<std::string, Measure> Race(const Paths& p, const std::string& archive, std::vector<Contender> contenders,
                                    int rounds) {
  std::map<std::string, Measure> best;
  for (int round = 0; round < rounds; ++round) {
    for (const Contender& c : contenders) {
      if (!c.tool.empty() && !Have(c.tool)) continue;
      fs::remove_all(p.scratch());
      fs::create_directories(p.scratch());
      const Measure m = RunChild(c.argv(archive, p.scratch().string()), c.cwd);
      Measure& kept = best[c.name];
      if (!m.ok) {
        if (round == 0) kept = m;
        continue;
      }
      if (!kept.ok || m.wall < kept.wall) kept = m;
    }
  }
  fs::remove_all(p.scratch());
  return best;
}

void Report(const std::string& title, const std::map<std::string, Measure>& results,
            const std::vector<std::string>& order, const std::string& base = "tolmera") {
  std::printf("\n== %s ==\n%-18s %9s %9s %10s %12s\n", title.c_str(), "", "wall s", "cpu s", "peak MiB",
              "time/engine");
  const auto engine = results.find(base);
  for (const std::string& name : order) {
    const auto it = results.find(name);
    if (it == results.end()) {
      std::printf("%-18s skipped: not installed\n", name.c_str());
      continue;
    }
    const Measure& m = it->second;
    if (!m.ok) {
      std::printf("%-18s skipped: failed on this archive\n", name.c_str());
      continue;
    }
    const double ratio = engine != results.end() && engine->second.ok ? m.wall / engine->second.wall : 0;
    std::printf("%-18s %9.3f %9.3f %10.1f %11.2fx\n", name.c_str(), m.wall, m.cpu, m.peakKiB / 1024.0, ratio);
  }
  std::fflush(stdout);
}

// The verdict on the engine against the fastest of `names` (ratio = engine / other).
void Goal(const char* text, const std::map<std::string, Measure>& r, const std::vector<std::string>& names,
          double limit) {
  const auto engine = r.find("tolmera");
  if (engine == r.end() || !engine->second.ok) return;
  double best = 0;
  std::string who;
  for (const std::string& n : names) {
    const auto it = r.find(n);
    if (it != r.end() && it->second.ok && (best == 0 || it->second.wall < best)) best = it->second.wall, who = n;
  }
  if (best == 0) return;
  const double ratio = engine->second.wall / best;
  const double cpuRatio = engine->second.cpu / r.at(who).cpu;
  std::printf("goal: %s: engine/%s = %.3f wall, %.3f cpu (limit %.2f) %s by wall, %s by cpu\n", text, who.c_str(),
              ratio, cpuRatio, limit, ratio <= limit ? "MET" : "MISSED", cpuRatio <= limit ? "MET" : "MISSED");
}

std::vector<std::string> Names(const std::vector<Contender>& list) {
  std::vector<std::string> names;
  for (const Contender& c : list) names.push_back(c.name);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  self = fs::canonical("/proc/self/exe").string();
  if (argc == 4 && std::strcmp(argv[1], "--run-engine") == 0) return RunEngine(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "--run-zlib") == 0) return RunZlibLoop(argv[2], argv[3], false);
  if (argc == 4 && std::strcmp(argv[1], "--run-zlib-wrapped") == 0) return RunZlibLoop(argv[2], argv[3], true);
  if (argc == 4 && std::strcmp(argv[1], "--run-copy") == 0) return RunCopyLoop(argv[2], argv[3]);

  Paths p{"/tmp/tolmera-extract-bench"};
  int rounds = 3;
  std::vector<std::string> sets = {"deflated", "aes", "stored", "small", "memory"};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--work") p.work = argv[i + 1];
    if (option == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--sets") {
      sets.clear();
      std::string list = argv[i + 1];
      for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        sets.push_back(list.substr(at, comma - at));
        at = comma + 1;
      }
    }
  }
  auto wanted = [&](const char* s) { return std::find(sets.begin(), sets.end(), s) != sets.end(); };
  fs::create_directories(p.work);
  Prepare(p, sets);
  std::printf("work folder %s, best of %d rounds\n", p.work.c_str(), rounds);

  if (wanted("deflated") && fs::exists(p.archive("deflated"))) {
    std::vector<Contender> all = {Engine(), ZlibLoop(false), ZlibLoop(true)};
    for (const Contender& c : Peers(false)) all.push_back(c);
    const auto r = Race(p, p.archive("deflated").string(), all, rounds);
    Report("512 MiB mixed data, deflated", r, Names(all));
    Goal("deflated vs plain zlib loop", r, {"plain zlib loop"}, 1.05);
    Goal("deflated vs the same loop in the binding's wrapped mode", r, {"zlib loop, wrapped"}, 1.05);
    Goal("deflated vs fastest peer", r, {"unzip -o", "7z x", "bsdtar -xf", "python zipfile"}, 1.0);
  }
  if (wanted("aes") && fs::exists(p.archive("aes"))) {
    std::vector<Contender> all = {Engine()};
    for (const Contender& c : Peers(true)) all.push_back(c);
    const auto r = Race(p, p.archive("aes").string(), all, rounds);
    Report("512 MiB mixed data, AES-256 (unzip and Python cannot read AES)", r, Names(all));
    Goal("AES-256 vs 7-Zip", r, {"7z x"}, 1.0);
  }
  if (wanted("stored") && fs::exists(p.archive("stored"))) {
    std::vector<Contender> all = {Engine(), CopyLoop()};
    all.push_back({"cp -r", "cp", [&p](const std::string&, const std::string& o) {
                     return std::vector<std::string>{"cp", "-r", p.mixed().string(), o};
                   }});
    for (const Contender& c : Peers(false)) all.push_back(c);
    const auto r = Race(p, p.archive("stored").string(), all, rounds);
    Report("512 MiB stored", r, Names(all));
    Goal("stored vs cp (speed >= 0.9x)", r, {"cp -r"}, 1.0 / 0.9);
    Goal("stored vs the plain copy loop that checks the CRC-32", r, {"plain copy loop"}, 1.05);
  }
  if (wanted("small") && fs::exists(p.archive("small"))) {
    std::vector<Contender> all = {Engine()};
    for (const Contender& c : Peers(false)) all.push_back(c);
    const auto r = Race(p, p.archive("small").string(), all, rounds);
    Report("20,000 small files", r, Names(all));
    Goal("small files vs fastest peer", r, {"unzip -o", "7z x", "bsdtar -xf", "python zipfile"}, 1.0);
  }
  if (wanted("memory") && fs::exists(p.archive("mem50m")) && fs::exists(p.archive("mem5g"))) {
    const auto small = Race(p, p.archive("mem50m").string(), {Engine()}, 1);
    const auto large = Race(p, p.archive("mem5g").string(), {Engine()}, 1);
    const Measure& a = small.at("tolmera");
    const Measure& b = large.at("tolmera");
    std::printf("\n== peak memory of the engine ==\n50 MiB archive: %.1f MiB (%s, %.2f s)\n5 GiB archive:  %.1f MiB (%s, %.2f s)\n",
                a.peakKiB / 1024.0, a.ok ? "ok" : "FAILED", a.wall, b.peakKiB / 1024.0, b.ok ? "ok" : "FAILED", b.wall);
    const bool met = a.ok && b.ok && b.peakKiB <= a.peakKiB + 1024 && b.peakKiB <= 16 * 1024;
    std::printf("goal: peak memory the same for both and <= 16 MiB: %s\n", met ? "MET" : "MISSED");
  }
  return 0;
}
