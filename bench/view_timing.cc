// Timings of the view of the drawing: reading a cloud's text for the view beside converting the
// same text (both on every core), and redrawing a view whose image holds 100 million points, as
// it is fitted, zoomed and panned. Offscreen; prints one line per figure.
//
// Usage: view_timing [POINTS_READ [POINTS_DRAWN]]   (defaults 5000000 and 100000000)
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/view/density_view.h"
#include "conversion/input/line_source.h"
#include "conversion/messages/utf.h"
#include "conversion/run/conversion_run.h"
#include "conversion/view/cloud_summary.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// A room-like cloud of `points` lines "x y z" in millimetres, as the benchmarks' runs have it.
std::u16string Cloud(long points) {
  std::string ascii = "ply\r\nformat ascii 1.0\r\nelement vertex " + std::to_string(points) +
                      "\r\nproperty float x\r\nproperty float y\r\nproperty float z\r\n"
                      "end_header\r\n";
  char line[96];
  for (long i = 0; i < points; ++i) {
    std::snprintf(line, sizeof line, "%.6f %.6f %.6f\r\n", (i % 5000) * 0.731 - 1827.5,
                  double(i / 5000 % 4000) * 1.137 - 2274.0, double(i * 7919 % 10007) * 0.123);
    ascii += line;
  }
  return pelmora::FromUtf8(ascii);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const long read_points = argc > 1 ? std::atol(argv[1]) : 5'000'000;
  const long drawn_points = argc > 2 ? std::atol(argv[2]) : 100'000'000;

  {
    const std::u16string text = Cloud(read_points);
    pelmora::ConversionOptions options;
    options.Process.Cores = pelmora::UsableCores();
    options.OutputPath =
        (std::filesystem::temp_directory_path() / "pelmora-view-timing.dxf").string();
    pelmora::TextLineSource run_lines(text);
    auto start = Clock::now();
    pelmora::RunConversion(run_lines, options);
    const double run = Seconds(start);
    const auto dxf_bytes = std::filesystem::file_size(options.OutputPath);
    std::filesystem::remove(options.OutputPath);
    pelmora::TextLineSource view_lines(text);
    start = Clock::now();
    const pelmora::CloudSummary summary = pelmora::SummariseText(view_lines, options.Process);
    const double view = Seconds(start);
    std::printf(
        "%ld points on %u cores: to DXF %.3f s (%llu bytes), read for the view %.3f s "
        "(%.2fx)\n",
        read_points, options.Process.Cores, run, static_cast<unsigned long long>(dxf_bytes), view,
        view / run);
  }

  pelmora::DensityRaster raster;
  auto start = Clock::now();
  // A room 40 m by 30 m with its walls denser, in millimetres.
  std::uint64_t state = 88172645463325252ull;
  for (long i = 0; i < drawn_points; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const double u = double(state % 40000) - 20000;
    const double v = double((state >> 20) % 30000) - 15000;
    raster.Add(i % 4 == 0 ? std::round(u / 20000) * 20000 : u, v);
  }
  std::printf("%ld points into the image: %.3f s, %d x %d cells\n", drawn_points, Seconds(start),
              raster.Columns(), raster.Rows());

  pelmora::DensityView view(pelmora::DensityView::Plane::kPlan);
  view.resize(1000, 700);
  start = Clock::now();
  view.SetRaster(&raster, false, true);
  std::printf("image made: %.3f s\n", Seconds(start));
  pelmora::ReferenceFrame frame;
  frame.Pitch = 50;
  frame.HalfX = 20050;
  frame.HalfY = 15050;
  frame.CountX = 401;
  frame.CountY = 301;
  view.SetFrame(frame, true);
  QImage target(view.size(), QImage::Format_ARGB32);
  const auto redraw = [&](const char* what) {
    constexpr int kTimes = 20;
    const auto begin = Clock::now();
    for (int i = 0; i < kTimes; ++i) view.render(&target);
    std::printf("redraw %s: %.1f ms\n", what, 1000 * Seconds(begin) / kTimes);
  };
  redraw("fitted");
  for (int i = 0; i < 8; ++i) view.ZoomBy(1.25, QPointF(500, 350));
  redraw("zoomed in 6x");
  view.PanBy(0.3, 0.2);
  redraw("zoomed and panned");
  view.FitAll();
  view.ZoomBy(0.2, QPointF(500, 350));
  redraw("zoomed out 5x");
  return 0;
}
