// tallix_make_log: writes a large tosser log for timing the scan, together with the QP.CFG and
// AREAS.BBS that go with it. The same arguments always give the same files byte for byte.
//
//   tallix_make_log <output-dir> [size-MB]      (1 MB = 1048576 bytes, default 100)
//
// The log is years of sessions from a busy hub board: packets from the area list's nodes and
// from a few visiting nodes, duplicates, imported netmail, one Conf line per conference tossed,
// toss rates, a NETMAIL scan in every session, and the mail packed for each node afterwards.
// Every line keeps the tosser's columns and is at most 80 characters; a filler line always
// follows a toss line and the last "mail for" line, as the tosser writes them.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The board and then the log draw from one engine started with this seed, so adding, removing or
// reordering a single draw changes everything drawn after it.
constexpr std::uint32_t kSeed = 19940311;
constexpr int kRegularNodes = 70;  // the program's node table holds 75; 5 are left for visitors
constexpr int kGeneratedConferences = 188;
constexpr std::size_t kFlushAt = 1 << 20;

// mt19937 yields the same numbers everywhere; the standard distributions do not, so the ranges
// are cut here.
class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}

  // Both ends can be returned. Unsigned arithmetic lets 0 to 0x7FFFFFFF, which Packet asks for,
  // give a span of 0x80000000 without overflowing an int. A range of 0 to -1 has a span of 0 and
  // would divide by zero, so callers need at least one value to choose from.
  int Between(int lo, int hi) {
    const std::uint32_t span = static_cast<std::uint32_t>(hi) - static_cast<std::uint32_t>(lo) + 1u;
    return lo + static_cast<int>(engine_() % span);
  }
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  // Low indexes come up far more often: a few busy conferences and many quiet ones.
  int Skewed(int count) {
    // The draw becomes a fraction below 1, and squaring pulls it towards 0: with 200 conferences
    // 0.5 gives index 50 and 0.8 gives 128, so half of the draws land in the first quarter. The
    // min keeps the index in range should the product round up to `count`.
    const double u = static_cast<double>(engine_()) / 4294967296.0;
    return std::min(count - 1, static_cast<int>(u * u * count));
  }

 private:
  std::mt19937 engine_;
};

// A point of 0 stands for the node itself and is left out of the text: {1, 3645, 22, 3} reads
// 1:3645/22.3 and {1, 3645, 22, 0} reads 1:3645/22.
struct Address {
  int zone = 0;
  int net = 0;
  int node = 0;
  int point = 0;

  std::string Text() const {
    std::string text = std::to_string(zone);
    text += ':';
    text += std::to_string(net);
    text += '/';
    text += std::to_string(node);
    text += PointSuffix();
    return text;
  }
  std::string PointSuffix() const {
    std::string text;
    if (point != 0) {
      text = ".";
      text += std::to_string(point);
    }
    return text;
  }
  auto Key() const { return std::array<int, 4>{zone, net, node, point}; }
};

struct Node {
  Address address;
  std::string text;
  std::vector<int> conferences;  // indexes of the conferences the node is linked to
  bool visiting = false;
};

struct Conference {
  std::string number;
  std::string tag;
  std::vector<int> links;  // node indexes, in area-list order
};

// A node is known by its index in `nodes`: conference links and the log writer's pending counts
// hold that index, so nodes may be appended but not moved or removed once links exist.
struct Board {
  std::vector<Node> nodes;  // regular nodes first, then the visitors
  std::vector<Conference> conferences;
  int hub = 0;
};

int FindNode(const Board& board, const Address& address) {
  for (std::size_t i = 0; i < board.nodes.size(); ++i)
    if (board.nodes[i].address.Key() == address.Key()) return static_cast<int>(i);
  return -1;
}

// An address that is already there gives back its old index, so the sample areas can name one node
// many times and the loop in MakeBoard must go by the list's size, not by its calls.
int AddNode(Board& board, const Address& address, bool visiting) {
  const int found = FindNode(board, address);
  if (found >= 0) return found;
  board.nodes.push_back(Node{address, address.Text(), {}, visiting});
  return static_cast<int>(board.nodes.size()) - 1;
}

// The sample board's own links come first, so its tags and nodes appear in the large log too.
struct SampleArea {
  const char* number;
  const char* tag;
  std::vector<Address> links;
};

// The tables are static, so the returned reference stays valid. The hub comes first in each area,
// which makes it node 0.
const std::vector<SampleArea>& SampleAreas() {
  static const Address h{1, 3645, 1, 0}, n12{1, 3645, 12, 0}, n15{1, 3645, 15, 0},
      n22{1, 3645, 22, 0}, p223{1, 3645, 22, 3}, n5{1, 3646, 5, 0}, n9{1, 3646, 9, 0},
      e7{2, 255, 7, 0}, e8{2, 255, 8, 0};
  static const std::vector<SampleArea> areas = {
      {"1", "SYSOPS_3645", {h, n12, n15, n22, n5, n9}},
      {"2", "CHATTER_3645", {h, n12, n15, p223, n9}},
      {"3", "DOS_HELP", {h, n12, n15, n22, n5, n9}},
      {"10", "MODEM_TALK", {h, n15, n22, n9}},
      {"11", "PASCAL_CODE", {h, n12}},
      {"20", "AMATEUR_RADIO", {h, n15, n5}},
      {"21", "SHORTWAVE", {h, n22, p223}},
      {"101", "HOME_BREWING", {h, n12}},
      {"150", "GARDENING", {h, n5}},
      {"999", "EURO_LINK", {h, e7, e8, n9}},
      {"P", "FILE_ANNOUNCE", {h, n12, n15, n22, n5, n9}},
      {"P", "NODELIST_DIFFS", {h, n12, n5, n9, e7}},
  };
  return areas;
}

// MakeBoard keeps these apart from the regular nodes and appends them last; Sender depends on
// that, since it finds them by counting back from the end of the node list.
const std::array<Address, 5> kVisitors = {
    {{1, 3646, 14, 0}, {2, 2452, 31, 0}, {1, 3651, 40, 0}, {3, 690, 12, 0}, {1, 3645, 77, 3}}};

constexpr std::array<std::string_view, 48> kTopics = {
    "ASTRONOMY", "AVIATION",  "BASIC",     "BIKING",   "BOATING",   "BOOKS",    "CAMPING",
    "CATS",      "CHESS",     "CLASSICAL", "COOKING",  "CRAFTS",    "DOGS",     "ELECTRONIC",
    "FISHING",   "FLIGHTSIM", "FOLKLORE",  "GAMES",    "GENEALOGY", "GOLF",     "GUITAR",
    "HIKING",    "HISTORY",   "HOCKEY",    "JOBS",     "JOKES",     "LAW",      "MOVIES",
    "MUSIC",     "OS2",       "PHOTO",     "POETRY",   "POLITICS",  "PRINTERS", "QUILTING",
    "RAILROAD",  "RECIPES",   "SCIFI",     "SCOUTING", "SOCCER",    "STAMPS",   "TAXES",
    "TRAVEL",    "UNIX",      "VIRUS",     "WEATHER",  "WINDOWS",   "WOODWORK"};
constexpr std::array<std::string_view, 8> kFlavours = {"",     "_CHAT", "_HELP", "_SALES",
                                                       "_NET", "_3645", "_TALK", "_ECHO"};

// The nodes of one area-list line in the short form, carrying zone and net along the line the
// way the area-list reader completes them. A point after a net change is written in full,
// because net/node.point would lose its point.
std::string ShortForm(const Board& board, const std::vector<int>& links) {
  // For example 1:3645/1, 2:255/7, 2:255/8 and 1:3646/9 become "3645/1 2:255/7 8 1:3646/9": the
  // node alone is enough while zone and net stay the same, and a change of zone needs the full
  // address.
  std::string text;
  int zone = 0;
  int net = 0;
  bool first = true;
  for (int index : links) {
    const Address& a = board.nodes[index].address;
    std::string word;
    // The first word may leave out its zone only when that is 1, the ZONE that WriteConfig puts in
    // QP.CFG.
    if (first ? (a.zone == 1 && a.point == 0) : (a.zone == zone && a.net != net && a.point == 0)) {
      word = std::to_string(a.net);
      word += '/';
      word += std::to_string(a.node);
    } else if (!first && a.zone == zone && a.net == net) {
      word = std::to_string(a.node) + a.PointSuffix();
    } else {
      word = a.Text();
    }
    zone = a.zone;
    net = a.net;
    first = false;
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

// The tag starts at column 5, counted from 0, and the nodes at column 26, or one blank after a tag
// of more than 20 characters. The resize to 5 can also cut, so a number needs at most 4 characters
// to keep a blank before the tag.
std::string AreaLine(const Board& board, const Conference& conference) {
  std::string line = conference.number;
  line.resize(5, ' ');
  line += conference.tag;
  line.resize(std::max<std::size_t>(line.size() + 1, 26), ' ');
  return line + ShortForm(board, conference.links);
}

// The order of the steps gives the indexes their meaning: sample nodes, random ones up to
// kRegularNodes, then the visitors. Conferences are linked while only regular nodes exist.
Board MakeBoard(Random& random) {
  Board board;
  for (const SampleArea& area : SampleAreas()) {
    Conference conference{area.number, area.tag, {}};
    for (const Address& a : area.links) conference.links.push_back(AddNode(board, a, false));
    board.conferences.push_back(conference);
  }
  board.hub = FindNode(board, {1, 3645, 1, 0});

  static const std::array<std::array<int, 2>, 9> nets = {{{1, 3645},
                                                          {1, 3645},
                                                          {1, 3646},
                                                          {1, 3647},
                                                          {1, 3649},
                                                          {1, 3652},
                                                          {2, 255},
                                                          {2, 256},
                                                          {3, 712}}};
  while (static_cast<int>(board.nodes.size()) < kRegularNodes) {
    const auto& zn = nets[random.Between(0, static_cast<int>(nets.size()) - 1)];
    // Braces evaluate their elements from left to right, so the draws for node and point keep
    // their order here, which the arguments of a function call would not promise.
    Address a{zn[0], zn[1], random.Between(2, 120), random.Chance(6) ? random.Between(1, 9) : 0};
    // If a regular node took a visitor's address, the later AddNode would return that node and the
    // visitors would no longer be the last five entries.
    const bool taken = std::any_of(kVisitors.begin(), kVisitors.end(),
                                   [&](const Address& v) { return v.Key() == a.Key(); });
    if (!taken && a.Text().size() <= 12) AddNode(board, a, false);
  }

  std::vector<std::string> tags;
  for (const SampleArea& area : SampleAreas()) tags.emplace_back(area.tag);
  // Numbers rise by 1 to 3 from 200, so 188 conferences reach at most 200 + 188 * 3 = 764, clear
  // of the sample numbers 150 and 999.
  int number = 200;
  for (int i = 0; i < kGeneratedConferences; ++i) {
    std::string tag;
    // 48 topics with 8 endings give 384 tags, and 200 are needed at most, sample tags included, so
    // a free one is left. Raising kGeneratedConferences beyond that supply would make this loop
    // endless.
    do {
      tag = kTopics[random.Between(0, static_cast<int>(kTopics.size()) - 1)];
      tag += kFlavours[random.Between(0, static_cast<int>(kFlavours.size()) - 1)];
    } while (std::find(tags.begin(), tags.end(), tag) != tags.end());
    tags.push_back(tag);

    Conference conference;
    if (random.Chance(15)) {
      conference.number = "P";
    } else {
      number += random.Between(1, 3);
      conference.number = std::to_string(number);
    }
    conference.tag = tag;

    // The hub and one node in turn (so every node is named somewhere), then a few more.
    std::vector<int> links = {board.hub, i % kRegularNodes};
    const int extra = random.Between(0, 6);
    for (int k = 0; k < extra; ++k) links.push_back(random.Between(0, kRegularNodes - 1));
    // Sorting by address puts nodes of one net side by side for ShortForm and brings repeated
    // indexes together, which unique needs.
    std::sort(links.begin(), links.end(), [&](int x, int y) {
      return board.nodes[x].address.Key() < board.nodes[y].address.Key();
    });
    links.erase(std::unique(links.begin(), links.end()), links.end());
    conference.links = links;
    // Drop the optional links from the end until the line fits in 80 characters.
    while (AreaLine(board, conference).size() > 80) {
      // The search from the back passes over the hub and the node in turn, so those two links stay
      // and the loop ends when nothing else is left.
      auto optional = std::find_if(conference.links.rbegin(), conference.links.rend(),
                                   [&](int n) { return n != board.hub && n != i % kRegularNodes; });
      if (optional == conference.links.rend()) break;
      // The base of a reverse iterator is the element after the one it shows, so it moves one step
      // on to erase the link that was found.
      conference.links.erase(std::next(optional).base());
    }
    board.conferences.push_back(conference);
  }

  // This waits until the lists have been shortened, or a node would send mail in a conference
  // whose area line no longer names it.
  for (std::size_t c = 0; c < board.conferences.size(); ++c)
    for (int n : board.conferences[c].links)
      board.nodes[n].conferences.push_back(static_cast<int>(c));
  for (const Address& v : kVisitors) AddNode(board, v, true);
  return board;
}

// Buffered CR LF output.
class DosText {
 public:
  // Binary mode keeps the C library from altering the CR LF pairs. A file that cannot be opened
  // ends the program, so a constructed object starts with an open file.
  explicit DosText(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr) {
      std::perror(path.c_str());
      std::exit(1);
    }
    buffer_.reserve(kFlushAt + 256);
  }
  DosText(const DosText&) = delete;
  DosText& operator=(const DosText&) = delete;
  ~DosText() { Close(); }

  void Text(std::string_view text) {
    buffer_.append(text.substr(0, 80));
    buffer_ += "\r\n";
    ++lines_;
    if (buffer_.size() >= kFlushAt) Flush();
  }
  [[gnu::format(printf, 2, 3)]] void Line(const char* format, ...) {
    char text[128];
    std::va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have, or a negative value on failure: a
    // result of 200 is clamped to the 127 characters that `text` holds, and a failure gives an
    // empty line.
    Text(std::string_view(text, static_cast<std::size_t>(std::clamp(length, 0, 127))));
  }

  // Text still in the buffer counts too, so main can compare the size with its target between
  // flushes, and the sum is still right after Close.
  std::uint64_t Bytes() const { return written_ + buffer_.size(); }
  std::uint64_t Lines() const { return lines_; }

  // The null file_ makes a second call do nothing, so the destructor may follow an explicit Close.
  // QP.CFG and AREAS.BBS are closed by the destructor alone.
  void Close() {
    if (file_ == nullptr) return;
    Flush();
    if (std::fclose(file_) != 0) {
      std::perror("close");
      std::exit(1);
    }
    file_ = nullptr;
  }

 private:
  void Flush() {
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      std::perror("write");
      std::exit(1);
    }
    written_ += buffer_.size();
    buffer_.clear();
  }

  std::FILE* file_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  std::uint64_t lines_ = 0;
};

// Some values are repeated elsewhere and must agree: 3645/10 in BundleName and the packet's To
// text, zone 1 in ShortForm, and 500 in the purge line of Session. Line takes a printf format, so
// a percent sign added here has to be doubled.
void WriteConfig(const std::filesystem::path& dir) {
  DosText cfg(dir / "QP.CFG");
  cfg.Line("; QP.CFG - tosser setup of the benchmark board");
  cfg.Line("ZONE        1");
  cfg.Line("ADDRESS     3645/10");
  cfg.Line("SYSOP       Martin Ashby");
  cfg.Line("MATRIXMAIL  NETMAIL");
  cfg.Line("OUTBOUND    OUTBOUND\\    ; the mailer sends from here");
  cfg.Line("LOG         QP.LOG");
  cfg.Line("DUPES       500");
}

void WriteAreaList(const std::filesystem::path& dir, const Board& board) {
  DosText areas(dir / "AREAS.BBS");
  areas.Line("Benchmark hub  -  echomail area list  -  1:3645/10");
  areas.Line("; Conf Tag                Linked nodes");
  for (const Conference& conference : board.conferences) areas.Text(AreaLine(board, conference));
}

struct Clock {
  int seconds = 0;  // of the day
  std::string Text() const {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    return text;
  }
};

std::string Duration(int seconds) { return Clock{seconds}.Text(); }

constexpr std::array<const char*, 8> kPeople = {"Gerald Pruitt", "Lena Voss",    "Dale Okafor",
                                                "Rita Hammond",  "Harold Vance", "Nora Blake",
                                                "Emil Sorensen", "Martin Ashby"};
constexpr std::array<const char*, 8> kSubjects = {
    "Re: Zone mail hour",   "Nodelist correction", "Re: Poll schedule", "Link request",
    "Re: Your BBS listing", "Crash: file request", "Echo rules",        "Re: New point setup"};
constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// What the log holds, as a scan of it must count it (days are calendar days).
struct Totals {
  long long sessions = 0, days = 0, packets = 0, packetBytes = 0, tossed = 0, extracted = 0,
            forwarded = 0, duplicates = 0, imported = 0, netmailExtracted = 0, mailFor = 0,
            mailBytes = 0;
};

// Day spreads the sessions over the day, and each Session runs its packets, the NETMAIL scan and
// the packing in that order. Packets and scan add to pending_, which PackOutbound turns into lines
// and clears. The board and the random source are held by reference and must outlive the writer.
class LogWriter {
 public:
  LogWriter(const std::filesystem::path& path, const Board& board, Random& random)
      : out_(path), board_(board), random_(random), pending_(board.nodes.size(), 0) {}

  void Day(const std::chrono::year_month_day& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
    weekday_ = std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding();
    const int sessions = random_.Between(4, 14);
    // Each session starts at least 900 seconds before its slot ends. With 14 sessions a slot is
    // 6171 seconds, so the last start is at most 13 * 6171 + 5271 = 85494, and the longest session
    // of 840 seconds ends by 86334, before midnight.
    const int slot = 86400 / sessions;
    for (int s = 0; s < sessions; ++s)
      Session(text, Clock{s * slot + random_.Between(0, slot - 900)}, s == 0);
    ++totals_.days;
  }

  std::uint64_t Bytes() const { return out_.Bytes(); }

  void Close() { out_.Close(); }
  std::uint64_t Lines() const { return out_.Lines(); }
  const Totals& Counted() const { return totals_; }

 private:
  int Pick(int count) { return random_.Between(0, count - 1); }

  void Session(const char* date, Clock start, bool firstOfDay) {
    ++totals_.sessions;
    out_.Line("Start Time:  %s  %s  %s", start.Text().c_str(), date, kWeekdays[weekday_]);
    out_.Line("   %dK bytes of memory free", random_.Between(396, 420));
    out_.Line("!  Scanning INBOUND for mail");
    // Draws of 0, 1 and 2 all give 0, so about 3 sessions in 10 have no packets and the others
    // have 1 to 7.
    const int packets = std::max(0, random_.Between(0, 9) - 2);
    if (packets == 0) out_.Line("   No mail packets found in INBOUND");
    int tossed = 0;
    for (int p = 0; p < packets; ++p) tossed += Packet();
    Scan();
    if (random_.Chance(3)) out_.Line("?  Message base lock busy, retrying");
    PackOutbound();
    if (firstOfDay) out_.Line("!  Purging old entries from the dupe base (500 kept)");
    out_.Line("   Session totals: %d packet(s), %d message(s) tossed", packets, tossed);
    // The limit of 840 must stay below the 900 seconds that Day keeps free at the end of a slot,
    // or sessions could overlap.
    const int elapsed = std::min(840, 12 + tossed / 4 + random_.Between(0, 40));
    out_.Line("End Time:    %s  %s  Elapsed %s", Clock{start.seconds + elapsed}.Text().c_str(),
              date, Duration(elapsed).c_str());
    out_.Text("");
  }

  int Sender() {
    const int regular = static_cast<int>(board_.nodes.size() - kVisitors.size());
    const int roll = random_.Between(1, 100);
    if (roll <= 45) return board_.hub;
    if (roll <= 92) return Pick(regular);
    return regular + Pick(static_cast<int>(kVisitors.size()));
  }

  // A mail bundle is named for the net and node difference between sender and us, with the
  // weekday and a sequence digit as extension.
  std::string BundleName(const Address& from) {
    static constexpr std::array<const char*, 7> days = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    // The mask keeps a negative difference to four hexadecimal digits, where %04X would print
    // eight: from 1:3646/5 the net gives -1, or FFFF, and the node gives 5, so a Monday bundle
    // could be FFFF0005.MO3.
    const auto net = static_cast<unsigned>(3645 - from.net) & 0xFFFFu;
    const auto node = static_cast<unsigned>(10 - from.node) & 0xFFFFu;
    char text[16];
    std::snprintf(text, sizeof text, "%04X%04X.%s%d", net, node, days[weekday_], Pick(10));
    return text;
  }

  // One processed packet; returns the messages tossed from it.
  int Packet() {
    const int sender = Sender();
    const Node& from = board_.nodes[sender];
    char name[16];
    std::snprintf(name, sizeof name, "%08X.PKT",
                  static_cast<unsigned>(random_.Between(0, 0x7FFFFFFF)));

    // What the packet holds, decided before its size is known.
    std::vector<std::pair<int, int>> confs;  // conference (-1: not in the area list), messages
    int imported = 0;
    // Visitors bring netmail only, as they are linked to no conference; `confs` stays empty and
    // the toss total is 0.
    if (from.visiting) {
      imported = random_.Between(1, 3);
    } else {
      if (random_.Chance(10)) imported = random_.Between(1, 2);
      const bool hub = sender == board_.hub;
      const int lines = hub ? random_.Between(3, 30) : random_.Between(1, 6);
      for (int k = 0; k < lines; ++k) {
        const int conf = hub ? random_.Skewed(static_cast<int>(board_.conferences.size()))
                             : from.conferences[Pick(static_cast<int>(from.conferences.size()))];
        // A conference drawn twice is passed over, so a packet may have fewer Conf lines than
        // `lines`.
        if (std::none_of(confs.begin(), confs.end(), [&](auto& c) { return c.first == conf; }))
          confs.emplace_back(conf, hub ? random_.Between(1, 12) : random_.Between(1, 5));
      }
      if (hub && random_.Chance(3)) confs.emplace_back(-1, random_.Between(1, 4));
    }
    int tossed = 0;
    for (auto& c : confs) tossed += c.second;
    // One draw per statement: the order of draws inside an expression is the compiler's choice.
    const int netmailSize = random_.Between(500, 1500);
    const int echomailSize = random_.Between(600, 1400);
    const int size = 60 + imported * netmailSize + tossed * echomailSize;

    if (!from.visiting && random_.Chance(80)) {
      const std::string bundle = BundleName(from.address);
      out_.Line("!  Unpacking %s (%d bytes)", bundle.c_str(), size / 2 + Pick(500));
    }
    out_.Line("!  Processing: %s - %d bytes", name, size);
    out_.Line("!  From: %s  To: 1:3645/10  (Type 2+)", from.text.c_str());
    ++totals_.packets;
    totals_.packetBytes += size;
    if (random_.Chance(20)) {
      const int duplicates = random_.Between(1, 9);
      totals_.duplicates += duplicates;
      out_.Line("#  %d duplicate message(s) deleted", duplicates);
    }
    for (int k = 0; k < imported; ++k) {
      const char* writer = kPeople[Pick(static_cast<int>(kPeople.size()))];
      const char* reader = kPeople[Pick(static_cast<int>(kPeople.size()))];
      // Scan goes on with the same counter, so netmail numbers rise through the whole log.
      out_.Line("#  Imported netmail #%d from %s to %s", ++netmailNumber_, writer, reader);
    }
    totals_.imported += imported;
    for (auto& [conf, count] : confs) {
      int forwarded = 0;
      if (conf >= 0) {
        for (int link : board_.conferences[conf].links) {
          // Mail does not go back to its sender: 3 messages in a conference with 6 links, the
          // sender among them, add 3 to five nodes and count as 15 forwarded. Index -1 has no
          // links and forwards 0.
          if (link == sender) continue;
          pending_[link] += count;
          forwarded += count;
        }
      }
      totals_.tossed += count;
      totals_.forwarded += forwarded;
      out_.Line("#    Conf: %-25s  Tossed:%6d   Forward:%6d",
                conf >= 0 ? board_.conferences[conf].tag.c_str() : "BADECHO", count, forwarded);
    }
    // Each message takes 0.25 to 0.40 seconds, rounded down in total but at least 1, so 0 is left
    // for an empty toss, where the rate must not divide. 50 messages in 15 seconds give 200.00 per
    // minute.
    const int seconds = tossed == 0 ? 0 : std::max(1, tossed * random_.Between(25, 40) / 100);
    const double rate = seconds == 0 ? 0.0 : tossed * 60.0 / seconds;
    out_.Line("%%    Toss: %s (%.2f/min), %d message(s)", Duration(seconds).c_str(), rate, tossed);
    out_.Line("-  Deleting %s", name);
    return tossed;
  }

  // The NETMAIL scan: netmail and echomail written on the board since the last run.
  void Scan() {
    out_.Line("!  Scanning NETMAIL");
    out_.Line("#  Extracting new messages from the message base");
    const int netmail = random_.Chance(70) ? 0 : random_.Between(1, 3);
    for (int k = 0; k < netmail; ++k) {
      // The second draw covers all nodes, visitors included; having no conference links, they get
      // packed mail only this way.
      const int to = random_.Chance(80) ? board_.hub : Pick(static_cast<int>(board_.nodes.size()));
      pending_[to] += 1;
      out_.Line("#    Msg #%d to %s \"%s\"", ++netmailNumber_, board_.nodes[to].text.c_str(),
                kSubjects[Pick(static_cast<int>(kSubjects.size()))]);
    }
    out_.Line("#  %d netmail message(s) extracted", netmail);
    totals_.netmailExtracted += netmail;
    const int confs = random_.Chance(50) ? 0 : random_.Between(1, 3);
    for (int k = 0; k < confs; ++k) {
      const Conference& conf =
          board_.conferences[random_.Skewed(static_cast<int>(board_.conferences.size()))];
      const int extracted = random_.Between(1, 4);
      // Messages written on the board have no sending node to leave out, so each link gets them: 3
      // messages and 5 links count as 15 forwarded.
      const int forwarded = extracted * static_cast<int>(conf.links.size());
      for (int link : conf.links) pending_[link] += extracted;
      totals_.extracted += extracted;
      totals_.forwarded += forwarded;
      out_.Line("#    Conf: %-25s  Extracted:%4d  Forward:%4d", conf.tag.c_str(), extracted,
                forwarded);
    }
  }

  // One "mail for" line per node with mail waiting, in node order.
  void PackOutbound() {
    int packed = 0;
    for (std::size_t n = 0; n < pending_.size(); ++n) {
      if (pending_[n] == 0) continue;
      // 10 waiting messages at 800 bytes give 58 + 10 * 800 = 8058. The count is then cleared, or
      // the next session would pack the same mail again.
      const int bytes = 58 + pending_[n] * random_.Between(600, 1100);
      out_.Line("+  Packed mail for %s (%d bytes)", board_.nodes[n].text.c_str(), bytes);
      pending_[n] = 0;
      ++packed;
      ++totals_.mailFor;
      totals_.mailBytes += bytes;
    }
    if (packed == 0) {
      out_.Line("-  No outbound mail to pack");
    } else {
      out_.Line("-  %d outbound packet(s) created", packed);
    }
  }

  DosText out_;
  const Board& board_;
  Random& random_;
  std::vector<int> pending_;  // messages waiting to be packed, per node
  unsigned weekday_ = 0;
  int netmailNumber_ = 0;
  Totals totals_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <output-dir> [size-MB]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  // strtol gives 0 for text that does not start with a number, so such an argument is refused by
  // the same test as a size of 0.
  const long megabytes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 100;
  if (megabytes <= 0) {
    std::fprintf(stderr, "%s: size must be a positive number of MB\n", argv[0]);
    return 2;
  }
  std::error_code error;
  std::filesystem::create_directories(dir / "NETMAIL", error);
  std::filesystem::create_directories(dir / "OUTBOUND", error);
  if (error) {
    std::fprintf(stderr, "%s: %s\n", dir.c_str(), error.message().c_str());
    return 1;
  }

  Random random(kSeed);
  const Board board = MakeBoard(random);
  WriteConfig(dir);
  WriteAreaList(dir, board);

  const auto target = static_cast<std::uint64_t>(megabytes) << 20;
  LogWriter log(dir / "QP.LOG", board, random);
  std::chrono::sys_days day = std::chrono::year{1990} / std::chrono::September / 1;
  // The size is tested only between days, so the log ends with a complete day and passes the
  // target by less than that day's output.
  while (log.Bytes() < target) {
    log.Day(std::chrono::year_month_day{day});
    day += std::chrono::days{1};
  }
  // Closing first means that a failed write ends the program before any totals are printed.
  log.Close();

  const Totals& t = log.Counted();
  std::printf("%s: %llu bytes, %llu lines; %zu conferences, %d regular and %zu visiting nodes\n",
              (dir / "QP.LOG").c_str(), static_cast<unsigned long long>(log.Bytes()),
              static_cast<unsigned long long>(log.Lines()), board.conferences.size(), kRegularNodes,
              kVisitors.size());
  std::printf(
      "sessions %lld on %lld calendar days; packets %lld, %lld bytes; mail for %lld, "
      "%lld bytes\n",
      t.sessions, t.days, t.packets, t.packetBytes, t.mailFor, t.mailBytes);
  std::printf(
      "tossed %lld, extracted %lld, forwarded %lld, duplicates %lld, netmail imported "
      "%lld, extracted %lld\n",
      t.tossed, t.extracted, t.forwarded, t.duplicates, t.imported, t.netmailExtracted);
  return 0;
}
