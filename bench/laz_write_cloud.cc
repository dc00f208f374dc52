// Writes a LAZ file of repeated chunks of a test file and its LAS twin, for bench/laz_bench.sh:
// `laz_write_cloud SOURCE.laz TIMES OUT.laz OUT.las` repeats every chunk of SOURCE.laz, in
// order, TIMES times (autzen_trim.laz's three chunks hold 110000 points).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/laz_repeated_chunks.h"
#include "conversion/readers/laz/laz_point_reader.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: laz_write_cloud SOURCE.laz TIMES OUT.laz OUT.las\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string original = bytes.str();
  pelmora::LazMemorySource source(original);
  const pelmora::LazPointReader reader(source);
  std::vector<std::size_t> chunks;
  for (std::size_t i = 0; i < reader.ChunkTable().Chunks.size(); ++i) chunks.push_back(i);
  const std::string laz = pelmora::RepeatedChunks(original, chunks, std::atoi(argv[2]));
  std::ofstream(argv[3], std::ios::binary) << laz;
  std::ofstream(argv[4], std::ios::binary) << pelmora::LasTwin(laz);
  return 0;
}
