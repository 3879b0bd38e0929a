// Requests that try to leave the served folders, oversized or odd requests,
// injected SQL and many clients at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ServiceFixture.h"

namespace kestrel::service::test {
namespace {

// Uses the fixture's default service and server settings unchanged.
class SecurityTest : public ServiceFixture {};

TEST_F(SecurityTest, FileRequestsCannotLeaveTheirFolders) {
  // Plain, escaped, double-escaped and backslash forms of "..", empty and "." segments, a zero
  // byte, and names of files that sit at the folder root rather than in a served folder.
  const char* attempts[] = {
      "/DATA/../secret.txt",
      "/DATA/../kestrel.db",
      "/DATA/..%2fsecret.txt",
      "/DATA/..%2Fsecret.txt",
      "/DATA/%2e%2e/secret.txt",
      "/DATA/%2E%2E%2Fsecret.txt",
      "/DATA/..%5csecret.txt",
      "/DATA/..\\secret.txt",
      "/DATA/%252e%252e%252fsecret.txt",
      "/DATA//secret.txt",
      "/DATA/./../secret.txt",
      "/DATA/.",
      "/DATA/..",
      "/DB/../../secret.txt",
      "/DB/..%2f..%2fetc%2fpasswd",
      "/DB/%2fetc%2fpasswd",
      "/TICKDATA/..%2fservice.conf",
      "/TICKDATA/../DATA/TICK_2013_05_06.zip",
      "/HISDATA_6631/../secret.txt",
      "/HISDATA_6631/..%2f..%2fsecret.txt",
      "/secret.txt",
      "/service.conf",
      "/kestrel.db",
      "/DATA/%00TICK_2013_05_06.zip",
  };
  for (const char* target : attempts) {
    SCOPED_TRACE(target);
    const Answer answer = Get(target);
    // Either refusal is accepted; what matters is that nothing outside the folder is sent.
    EXPECT_TRUE(answer.status == 404 || answer.status == 400) << answer.status;
    // Each string below is a marker from one sample file: secret.txt, the database header,
    // service.conf and the archives.
    EXPECT_EQ(answer.body.find("not for the web"), std::string::npos);
    EXPECT_EQ(answer.body.find("SQLite format"), std::string::npos);
    EXPECT_EQ(answer.body.find("version="), std::string::npos);
    EXPECT_EQ(answer.body.find("fake archive"), std::string::npos);
  }
  // An escaped name that stays inside its folder is still served.
  EXPECT_EQ(Get("/DATA/TICK%5f2013_05_06.zip").status, 200);
}

// A link inside the data folder may point anywhere inside it; one that leads
// out of it is not followed, whether it names a file or a whole folder.
TEST_F(SecurityTest, LinksThatLeaveTheDataFolderAreNotServed) {
  namespace fs = std::filesystem;
  // The outside folder is a sibling named after this test's folder, so tests do not share it;
  // leftovers of an earlier run are removed first.
  const fs::path outside = folder_.parent_path() / (folder_.filename().string() + "-outside");
  fs::remove_all(outside);
  WriteFile(outside / "TICK_2013_05_09.zip", "outside the data folder");
  WriteFile(outside / "TICK_102_05_06.zip", "outside the data folder");
  WriteFile(outside / "notes.txt", "outside the data folder");
  fs::create_symlink(outside / "TICK_2013_05_09.zip", folder_ / "DATA" / "TICK_2013_05_09.zip");
  // Relative link: from folder_/DB, "../.." reaches folder_'s parent, where the outside folder
  // lies.
  fs::create_symlink("../../" + outside.filename().string() + "/notes.txt",
                     folder_ / "DB" / "notes.txt");
  // This link and the next stay inside the data folder, one even crossing from DB into DATA, so
  // both must be served.
  fs::create_symlink("TICK_2013_05_06.zip", folder_ / "DATA" / "TICK_2013_05_10.zip");
  fs::create_symlink("../DATA/TICK_2013_05_06.zip", folder_ / "DB" / "copy.zip");
  // The real TICKDATA is kept under another name and replaced by a link to the whole outside
  // folder.
  fs::rename(folder_ / "TICKDATA", folder_ / "TICKDATA.real");
  fs::create_directory_symlink(outside, folder_ / "TICKDATA");

  struct Case {
    const char* target;
    int status;
  };
  const Case cases[] = {
      {"/DATA/TICK_2013_05_09.zip", 404},
      {"/DB/notes.txt", 404},
      {"/TICKDATA/TICK_102_05_06.zip", 404},
      {"/DATA/TICK_2013_05_10.zip", 200},
      {"/DB/copy.zip", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const Answer answer = Get(c.target);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body.find("outside the data folder"), std::string::npos);
    if (c.status == 200) {
      // A link that is followed sends the bytes of the file it points to.
      EXPECT_EQ(answer.body, SampleArchiveBytes("TICK_2013_05_06.zip"));
    }
  }
  // A day whose archive is such a link has no archive.
  LogIn("demo", "demo");
  // The day's archive page needs a logged-in account, hence the LogIn first.
  EXPECT_EQ(Body("/net_GetFileName_Future.php?id=demo&pwd=demo&SelDate=2013/05/09"), "2");

  // The data folder itself may be reached through a link.
  const fs::path alias = folder_.parent_path() / (folder_.filename().string() + "-alias");
  fs::remove(alias);
  fs::create_directory_symlink(folder_, alias);
  std::string error;
  ServiceOptions options = CheapOptions();
  // The fixture has already created the database in this folder, so the second service is told not
  // to create one.
  options.createDatabase = false;
  auto aliased = PracticeService::Open(alias, options, &error);
  ASSERT_TRUE(aliased) << error;
  // Routing is asked directly, without a server, for a file inside and a link leading out.
  EXPECT_EQ(aliased->router().Route("/DATA/TICK_2013_05_06.zip").status, 200);
  EXPECT_EQ(aliased->router().Route("/DATA/TICK_2013_05_09.zip").status, 404);
}

TEST_F(SecurityTest, OversizedRequestsAreRefused) {
  struct Case {
    std::string target;
    int status;
  };
  const std::string many = [] {
    std::string query;
    // Seventeen extra parameters plus x=1 give eighteen in one query.
    for (int i = 0; i < 17; ++i) query += "&k" + std::to_string(i) + "=v";
    return query;
  }();
  // A 2100- or 20000-byte target is too long (414); too many parameters, a 300-byte value or a
  // 40-byte key is refused as 400; the last case shows a normal query still passes.
  const Case cases[] = {
      {"/net_GetHisYear.asp?pad=" + std::string(2100, 'x'), 414},
      {"/net_GetHisYear.asp?pad=" + std::string(20000, 'x'), 414},
      {"/net_GetHisYear.asp?x=1" + many, 400},
      {"/net_Login_Future.php?id=demo&pwd=" + std::string(300, 'p') + "&code=", 400},
      {"/net_Login_Future.php?" + std::string(40, 'k') + "=1", 400},
      {"/net_GetHisYear.asp?theYear=2013", 200},
  };
  for (const Case& c : cases) {
    // Only the first 60 bytes are traced so a failure stays readable.
    SCOPED_TRACE(c.target.substr(0, 60));
    const Answer answer = Get(c.target);
    EXPECT_EQ(answer.status, c.status);
    // Refusals also carry a body.
    EXPECT_FALSE(answer.body.empty());
  }
  // The service still answers after refusing.
  EXPECT_EQ(Body("/net_GetHisYear.asp"), "2013,2012,");
}

TEST_F(SecurityTest, UnknownPathsAndMethodsGetAClearAnswer) {
  const Answer unknown = Get("/cgi-bin/admin.php?id=demo");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_NE(unknown.body.find("Page Not Found"), std::string::npos);

  // A bare client is used because Fetch only sends GET.
  httplib::Client client("127.0.0.1", server_->port());
  auto post = client.Post("/net_Login_Future.php?id=demo&pwd=demo&code=", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
  auto head = client.Head("/DATA/TICK_2013_05_06.zip");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 200);
  // HEAD reports the full file size while its body stays empty.
  EXPECT_EQ(head->get_header_value("Content-Length"),
            std::to_string(SampleArchiveBytes("TICK_2013_05_06.zip").size()));
  EXPECT_TRUE(head->body.empty());
}

TEST_F(SecurityTest, ParametersNeverBecomeSql) {
  // Sent as typed; a blank would end the request line, so blanks go escaped.
  const char* hostile[] = {
      "demo'--", "demo'OR'1'='1", "x';DROP%20TABLE%20accounts;--", "demo\"", "%27%20OR%201=1--",
  };
  // Each hostile string is tried as an id on login and unlock, and as a password for an existing
  // account.
  for (const char* id : hostile) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Body(std::string("/net_Login_Future.php?id=") + id + "&pwd=demo&code="), "0");
    EXPECT_EQ(Body(std::string("/net_UnlockUser.asp?ID=") + id), "ERROR");
    EXPECT_EQ(Body(std::string("/net_GetUserData_Future.php?id=student2&pwd=") + id), "ERROR");
  }
  // Still the five accounts seeded in SetUp, and demo still logs in, so no statement changed the
  // table.
  EXPECT_EQ(service_->accounts().List().size(), 5u);
  EXPECT_EQ(Body("/net_Login_Future.php?id=demo&pwd=demo&code="), "3");
}

TEST_F(SecurityTest, ManyClientsAtOnceAreAllServedCorrectly) {
  // The teacher logs in and picks a day; students later expect that same day from
  // net_StudentS1.asp.
  LogIn("teacher", "teacher");
  ASSERT_EQ(Body("/net_MasterSelDate.asp?id=teacher&pwd=teacher&theDate=2013/05/06"), "");
  // 12 clients, 25 rounds, 5 requests each: 1500 requests running together.
  constexpr int kClients = 12, kRounds = 25;
  std::atomic<int> wrong{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      const int port = server_->port();
      for (int round = 0; round < kRounds; ++round) {
        // A mix of reads, writes and files, each with a known answer.
        const std::string s = "student" + std::to_string(1 + c % 3);
        const Answer a = Fetch(port, "/net_GetHisYear.asp");
        const Answer b = Fetch(port, "/net_GetUserData_Future.php?id=" + s + "&pwd=student");
        const Answer d = Fetch(port, "/DATA/TICK_2013_05_06.zip");
        const Answer e = Fetch(port, "/net_StudentInOut.asp?id=" + s + "&pwd=student&mode=in");
        const Answer f = Fetch(port, "/net_StudentS1.asp?id=" + s + "&pwd=student");
        // A counter rather than EXPECT inside the threads; any wrong answer in any round counts.
        if (a.body != "2013,2012," || b.body != "3,2099/12/31" ||
            d.body != SampleArchiveBytes("TICK_2013_05_06.zip") || e.body != "OK" ||
            f.body != "2013/05/06")
          ++wrong;
      }
    });
  }
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(wrong.load(), 0);
  // After the concurrent writes the database must pass its own integrity check.
  EXPECT_EQ(service_->database().IntegrityCheck(), "ok");
}

}  // namespace
}  // namespace kestrel::service::test
