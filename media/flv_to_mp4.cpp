#include "media/flv_to_mp4.h"

namespace media {

RemuxOutcome RemuxFlvToMp4(const std::string&, const std::string&, const RemuxProgress&) {
  RemuxOutcome outcome;
  outcome.reason = "the MP4 writer is not built yet";
  return outcome;
}

}  // namespace media
