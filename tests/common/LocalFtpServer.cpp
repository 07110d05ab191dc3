#include "LocalFtpServer.h"


namespace {

const char kFtpServerScript[] = R"(import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler, TLS_DTPHandler, TLS_FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root, rate, mode, listing, rest, unanswered = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6]
authorizer = DummyAuthorizer()
authorizer.add_user("tester", "secret", root, perm="elradfmwMT")
authorizer.add_anonymous(root)

if mode == "plain":
    handler = FTPHandler
else:
    class DataHandler(TLS_DTPHandler):
        # The client may begin the data connection's handshake before it
        # sends the transfer command; that is not a hang-up.
        def readable(self):
            if self._ssl_accepting or self._ssl_want_read:
                return True
            return TLS_DTPHandler.readable(self)

    class Handler(TLS_FTPHandler):
        dtp_handler = DataHandler
        certfile = sys.argv[7]
        keyfile = sys.argv[8]
        tls_control_required = True
        tls_data_required = True

        def handle(self):
            if mode != "implicit":
                return TLS_FTPHandler.handle(self)
            self.secure_connection(self.ssl_context)

        def handle_ssl_established(self):
            # Implicit TLS: the greeting follows the handshake.
            if mode == "implicit" and not getattr(self, "_greeted", False):
                self._greeted = True
                TLS_FTPHandler.handle(self)

    handler = Handler

if listing != "real":
    # A listing that never ends: endless lines, or one line without end.
    def endless():
        if listing in ("lines", "trickle", "slow"):
            n = 0
            while True:
                n += 1
                if listing == "slow":
                    yield b"type=file;size=1; line-%029d.txt\r\n" % n
                else:
                    yield b"type=file;size=1; endless-%d.txt\r\n" % n
        while True:
            yield b"x" * 4096

    class EndlessListing(handler):
        def ftp_MLSD(self, path):
            self.push_dtp_data(BufferedIteratorProducer(endless()), isproducer=True, cmd="MLSD")
            return path

    handler = EndlessListing

if listing == "trickle":
    # The listing's bytes one at a time, a second or two apart.
    class Trickle(ThrottledDTPHandler):
        ac_out_buffer_size = 1
        read_limit = 1
        write_limit = 1

    handler.dtp_handler = Trickle

if listing == "slow":
    # A 58-byte line a second (two lines every two seconds): far more than a
    # stalled listing sends.
    class LineASecond(ThrottledDTPHandler):
        ac_out_buffer_size = 58
        write_limit = 58

    handler.dtp_handler = LineASecond

if rest == "refused":
    class NoRestart(handler):
        def ftp_REST(self, line):
            self.respond("502 REST not implemented.")

    handler = NoRestart

if unanswered == "greeting":
    # Takes the connection and says nothing.
    class Mute(handler):
        def handle(self):
            self.on_connect()

    handler = Mute
elif unanswered:
    # Never answers that command; the connection stays open.
    class Unanswered(handler):
        def pre_process_command(self, line, cmd, arg):
            if cmd != unanswered:
                super().pre_process_command(line, cmd, arg)

    handler = Unanswered

handler.authorizer = authorizer
# The log tells where a transfer began.
handler.log_cmds_list = handler.log_cmds_list + ["REST"]
if rate > 0 and mode == "plain":
    class Throttled(ThrottledDTPHandler):
        read_limit = rate
        write_limit = rate
    handler.dtp_handler = Throttled
server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
server.serve_forever()
)";

} // namespace

LocalFtpServer::LocalFtpServer() = default;

LocalFtpServer::~LocalFtpServer()
{
    stop();
}

bool LocalFtpServer::start(const QString &root, Tls tls, int bytesPerSecond)
{
    stop();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("No temporary folder.");
        return false;
    }
    const QString listing = m_listing == EndlessLines  ? QStringLiteral("lines")
                            : m_listing == EndlessLine ? QStringLiteral("line")
                            : m_listing == Trickled    ? QStringLiteral("trickle")
                            : m_listing == LineASecond ? QStringLiteral("slow")
                                                       : QStringLiteral("real");
    QStringList arguments{root, QString::number(bytesPerSecond)};
    const QString rest = m_restRefused ? QStringLiteral("refused") : QStringLiteral("taken");
    if (tls == NoTls) {
        arguments << QStringLiteral("plain") << listing << rest << m_unanswered;
    } else {
        if (!m_certificatesMade && !(m_certificatesMade = m_certificates.make())) {
            m_error = m_certificates.errorText();
            return false;
        }
        arguments << (tls == ImplicitTls ? QStringLiteral("implicit") : QStringLiteral("explicit")) << listing << rest
                  << m_unanswered << m_certificates.certificateFile() << m_certificates.keyFile();
    }
    if (!m_server.start(QStringLiteral("FTP server"), m_dir.filePath(QStringLiteral("ftpserver.py")), kFtpServerScript,
                        arguments)) {
        m_error = m_server.errorText();
        return false;
    }
    return true;
}

QString LocalFtpServer::log()
{
    m_log += QString::fromLocal8Bit(m_server.readStandardError());
    return m_log;
}

void LocalFtpServer::stop()
{
    m_server.stop();
}
