// quenlo-mp4 IN.flv OUT.mp4: remuxes an FLV's H.264, AAC and MP3 packets into
// an MP4. Exit status 0 when the MP4 was written (a note on stderr when it
// ends before the FLV does), 1 when not, 2 for a wrong command line.
#include <cstdio>

#include "media/flv_to_mp4.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quenlo-mp4 IN.flv OUT.mp4\n");
    return 2;
  }
  media::RemuxOutcome outcome = media::RemuxFlvToMp4(argv[1], argv[2]);
  if (!outcome.written) {
    std::fprintf(stderr, "quenlo-mp4: no MP4: %s\n", outcome.reason.c_str());
    return 1;
  }
  if (outcome.cut_short) std::fprintf(stderr, "quenlo-mp4: %s\n", outcome.reason.c_str());
  return 0;
}
