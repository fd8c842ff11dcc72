#include "release/bzip2_compress.h"

#include <bzlib.h>

#include <algorithm>
#include <string>

namespace vh::release {

struct Bzip2Writer::State {
  bz_stream stream{};
  bool started = false;
  Bytes out;
  std::size_t outDone = 0;
};

Bzip2Writer::Bzip2Writer(int level) : state_(std::make_unique<State>()) {
  // No tracing, default work factor: at block size 9 the settings the
  // classic patch maker uses, so equal blocks compress to equal bytes.
  int rc = BZ2_bzCompressInit(&state_->stream, level, 0, 0);
  if (rc != BZ_OK) {
    status_ = Error{"bzip2: cannot start compressor (" + std::to_string(rc) + ")"};
    return;
  }
  state_->started = true;
  // Patch blocks mostly compress to a small part of their size: the output
  // starts small and doubles when it runs short.
  state_->out = Bytes(1 << 16);
}

Bzip2Writer::~Bzip2Writer() {
  if (state_->started) BZ2_bzCompressEnd(&state_->stream);
}

Status Bzip2Writer::run(int action) {
  bz_stream& stream = state_->stream;
  for (;;) {
    Bytes& out = state_->out;
    if (out.size() - state_->outDone < 4096) out.resize(out.size() * 2);
    // The library counts in unsigned int.
    std::size_t room = std::min<std::size_t>(1u << 30, out.size() - state_->outDone);
    stream.next_out = reinterpret_cast<char*>(out.data() + state_->outDone);
    stream.avail_out = static_cast<unsigned>(room);
    int rc = BZ2_bzCompress(&stream, action);
    state_->outDone += room - stream.avail_out;
    if (rc == BZ_STREAM_END) return {};
    if (rc != BZ_RUN_OK && rc != BZ_FINISH_OK) {
      return Error{"bzip2: compression failed (" + std::to_string(rc) + ")"};
    }
    if (action == BZ_RUN && stream.avail_in == 0) return {};
  }
}

Status Bzip2Writer::add(ByteView data) {
  constexpr std::size_t kSlice = 1u << 30;
  while (status_ && !data.empty()) {
    std::size_t n = std::min(kSlice, data.size());
    state_->stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(data.data()));
    state_->stream.avail_in = static_cast<unsigned>(n);
    status_ = run(BZ_RUN);
    data = data.subspan(n);
  }
  return status_;
}

Result<Bytes> Bzip2Writer::finish() {
  if (status_) {
    state_->stream.avail_in = 0;
    status_ = run(BZ_FINISH);
  }
  if (!status_) return status_.error();
  Bytes out = std::move(state_->out);
  out.resize(state_->outDone);
  out.shrink_to_fit();
  return out;
}

Result<Bytes> bzip2Compress(ByteView data, int level) {
  Bzip2Writer writer(level);
  if (Status ok = writer.add(data); !ok) return ok.error();
  return writer.finish();
}

}  // namespace vh::release
