// quenlo-mp4 [--new-descriptions] IN.flv OUT.mp4: remuxes an FLV's H.264, AAC
// and MP3 packets into an MP4. Exit status 0 when the MP4 was written (a note
// on stderr when it ends before the FLV does), 1 when not, 2 for a wrong
// command line.
#include <cstdio>
#include <cstring>

#include "media/flv_to_mp4.h"

int main(int argc, char** argv) {
  media::SettingsChange settings_change = media::SettingsChange::kEndTheMp4;
  int first = 1;
  if (argc == 4 && std::strcmp(argv[1], "--new-descriptions") == 0) {
    settings_change = media::SettingsChange::kNewSampleDescription;
    first = 2;
  }
  if (argc - first != 2) {
    std::fprintf(stderr,
                 "usage: quenlo-mp4 [--new-descriptions] IN.flv OUT.mp4\n"
                 "  --new-descriptions  where the H.264 or AAC settings change, go on under a\n"
                 "                      new sample description instead of ending the MP4\n"
                 "                      (browsers stop playing at such a change)\n");
    return 2;
  }
  media::RemuxOutcome outcome =
      media::RemuxFlvToMp4(argv[first], argv[first + 1], {}, settings_change);
  if (!outcome.written) {
    std::fprintf(stderr, "quenlo-mp4: no MP4: %s\n", outcome.reason.c_str());
    return 1;
  }
  if (outcome.cut_short) std::fprintf(stderr, "quenlo-mp4: %s\n", outcome.reason.c_str());
  return 0;
}
