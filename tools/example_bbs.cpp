#include "tools/example_bbs.h"

#include <string>
#include <string_view>

#include "bbsdata/records.h"
#include "config/settings.h"
#include "tools/record_writer.h"

namespace {

// A board's worth of callers: regulars, a sysop who calls his own board, new
// users who never called back (empty last-call text), and one at the
// security level the configuration leaves out (5). Names and places are
// code page 437: "Jos\x82 N\xA3\xA4\x65z" is José Núñez.
constexpr UserFields kUsers[] = {
    {"Dana Whitlock", "The Sysop's Desk", "12-21-26 23:48", 255},
    {"Marcus Ellery", "Duluth, MN", "12-21-26 22:15", 20},
    {"Tina Okafor", "Lagos via Telnet", "12-19-26 08:05", 20},
    {"Jos\x82 N\xA3\xA4\x65z", "Sevilla, Espa\xA4\x61", "12-21-26 19:02", 20},
    {"Ray Kowalski", "Scranton, PA", "12-20-26 12:00", 30},
    {"Helga Brandt", "Hamburg, Germany", "12-21-26 00:31", 20},
    {"Big Al Pemberton", "Tulsa, OK", "11-30-26 17:45", 20},
    {"Sue Ann Liddell", "Mobile, AL", "12-21-26 21:09", 20},
    {"The Wanderer", "Somewhere Over the Rainbow", "12-14-26 02:22", 20},
    {"Keiko Tanaka", "Osaka, Japan", "12-21-26 07:58", 20},
    {"Phil Grubbs", "Boise, ID", "12-01-26 13:13", 10},
    {"Wendy Marchetti", "Providence, RI", "12-21-26 16:40", 20},
    {"Ozzie Freeman", "Baton Rouge, LA", "12-18-26 20:20", 20},
    {"Carla Dominguez", "El Paso, TX", "12-21-26 11:27", 20},
    {"Doc Holloway", "Tombstone, AZ", "10-31-26 23:59", 20},
    {"Nils Andersson", "Uppsala, Sweden", "12-21-26 12:03", 20},
    {"Priya Raman", "Chennai, India", "12-17-26 09:30", 20},
    {"Gus Papadopoulos", "Astoria, NY", "12-20-26 18:18", 20},
    {"Lenny Baxter", "Reno, NV", "12-21-26 23:30", 5},
    {"Moira Fitzgerald", "Galway, Ireland", "12-16-26 14:44", 20},
    {"Ty Nakamura", "Honolulu, HI", "12-21-26 05:05", 20},
    {"Bernadette Olsen", "Fargo, ND", "12-12-26 12:12", 20},
    {"Vic Santoro", "Newark, NJ", "12-20-26 23:01", 20},
    {"Quinn Abernathy", "Asheville, NC", "12-15-26 10:10", 20},
    {"Hal Jorgensen", "Anchorage, AK", "12-21-26 13:37", 20},
    {"Yolanda Price", "Memphis, TN", "12-09-26 19:19", 20},
    {"Rusty Calhoun", "Amarillo, TX", "12-21-26 20:02", 20},
    {"Fern Whitaker", "Burlington, VT", "12-11-26 06:45", 20},
    {"Ivan Petrov", "Sofia, Bulgaria", "12-19-26 22:22", 20},
    {"Gloria Esteban Ruiz", "Miami, FL", "12-21-26 09:41", 20},
    {"Otis Redmond", "Macon, GA", "11-22-26 15:15", 20},
    {"Bev Castellano", "Pittsburgh, PA", "12-20-26 07:07", 20},
    {"Chuck Ng", "Vancouver, BC", "12-21-26 17:17", 20},
    {"Annika Lind", "Tampere, Finland", "12-13-26 11:11", 20},
    {"Walt Dubois", "Quebec City, QC", "12-21-26 14:59", 20},
    {"Sam the Modem Man", "Silicon Valley, CA", "12-21-26 01:00", 20},
    {"Newbie Neil", "Dayton, OH", "", 10},
    {"Lucy Fairweather", "Cheyenne, WY", "", 10},
    {"Ed Rutherford", "Dover, DE", "", 10},
    {"Mandy Kessler", "Madison, WI", "12-21-26 22:48", 20},
};

constexpr std::string_view kConfig =
    "BULLET1\r\n"  // the plain screen, BULLET1.BBS
    "BULLET1\r\n"  // the ANSI screen, BULLET1.CLR
    "Y\r\n"        // leave out the sysop
    "5\r\n"        // leave out security level 5
    "N\r\n"        // no start code
    "Y\r\n"        // the ANSI screen clears the display first
    "N\r\n"        // no end codes
    "N\r\n"        // ten callers
    "The Korvalen Example BBS\r\n";

template <std::size_t N>
std::vector<std::uint8_t> bytesOf(const std::array<std::uint8_t, N>& record) {
  return std::vector<std::uint8_t>(record.begin(), record.end());
}

}  // namespace

std::vector<ExampleFile> exampleBbsFiles() {
  const std::string bbs = "SF/";
  const std::string data = "SF/DATA/";
  return {
      {bbs + std::string(kNodeFileName),
       bytesOf(encodeNodeRecord({.SystemDir = "C:\\SF\\DATA\\", .ScreenDir = "C:\\SF\\TEXT\\"}))},
      {bbs + std::string(kConfigFileName),
       std::vector<std::uint8_t>(kConfig.begin(), kConfig.end())},
      {data + std::string(kSystemFileName),
       bytesOf(encodeSystemRecord({.SysopName = "Dana Whitlock", .SysopName2 = "Sysop"}))},
      {data + std::string(kUsersFileName), encodeUserFile(kUsers)},
  };
}
