/*
 * Runs a Python mail server as a child process and talks to it through a temporary folder. The
 * script writes each accepted message and a log of commands there, and mails() and commands() read
 * them back; setRejectLogins() goes the other way, with a file the script looks for. The folder
 * belongs to the object and not to the process, so mail, log and the reject flag outlast stop()
 * and a new start().
 */
#include "LocalSmtpServer.h"

#include <QDir>
#include <QFile>

namespace {

// The arguments are the mode, the folder, the password and, except in "plain", the certificate and
// key files. The port the system chose is printed as the first line, which PythonServerProcess
// waits for. A message is written as ".tmp" and renamed to ".mail" when complete, so mails() does
// not meet a half-written one. Its first line is the byte count of the head, which holds login,
// sender and recipients on a line each; the content follows directly.
const char kSmtpServerScript[] = R"(import asyncio, os, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

mode, folder, password = sys.argv[1], sys.argv[2], sys.argv[3].encode()
commands = open(os.path.join(folder, "commands.log"), "ab", buffering=0)

class Logged(SMTP):
    async def push(self, status):
        # The injection of a hostile path: a reply sent in the clear right
        # after the server's go-ahead for STARTTLS.
        if mode == "inject" and status == "220 Ready to start TLS":
            status += "\r\n250 injected before the handshake"
        return await super().push(status)

    async def _handle_client(self):
        reader = self._reader
        readline = reader.readline
        async def logged():
            line = await readline()
            commands.write(line)
            return line
        reader.readline = logged
        readuntil = reader.readuntil
        async def logged_until(*args, **kwargs):
            line = await readuntil(*args, **kwargs)
            if not getattr(self, "_in_data", False):
                commands.write(line)
            return line
        reader.readuntil = logged_until
        return await super()._handle_client()

    async def smtp_DATA(self, arg):
        self._in_data = True
        try:
            return await super().smtp_DATA(arg)
        finally:
            self._in_data = False

class Handler:
    async def handle_DATA(self, server, session, envelope):
        count = len([n for n in os.listdir(folder) if n.endswith(".mail")])
        name = os.path.join(folder, "%04d" % count)
        login = session.login_data if isinstance(session.login_data, bytes) else b""
        head = b"\n".join([login, envelope.mail_from.encode()] + [r.encode() for r in envelope.rcpt_tos])
        with open(name + ".tmp", "wb") as out:
            out.write(str(len(head)).encode() + b"\n" + head + envelope.original_content)
        os.rename(name + ".tmp", name + ".mail")
        return "250 Message accepted"

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.password == password
          and not os.path.exists(os.path.join(folder, "reject")))
    return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

context = None
if mode != "plain":
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(sys.argv[4], sys.argv[5])

loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)

def factory():
    if mode == "implicit":
        return Logged(Handler(), hostname="127.0.0.1", authenticator=authenticator, auth_require_tls=False, loop=loop)
    if mode in ("starttls", "inject"):
        return Logged(Handler(), hostname="127.0.0.1", authenticator=authenticator, tls_context=context,
                      require_starttls=True, loop=loop)
    return Logged(Handler(), hostname="127.0.0.1", authenticator=authenticator, auth_require_tls=False, loop=loop)

server = loop.run_until_complete(
    loop.create_server(factory, "127.0.0.1", 0, ssl=context if mode == "implicit" else None))
print(server.sockets[0].getsockname()[1], flush=True)
loop.run_forever()
)";

} // namespace

LocalSmtpServer::LocalSmtpServer() = default;

// The process is ended first, because destroying m_dir deletes the folder it works in.
LocalSmtpServer::~LocalSmtpServer()
{
    stop();
}

bool LocalSmtpServer::start(Tls tls, const QString &certificateFile, const QString &keyFile)
{
    stop();
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("No temporary folder.");
        return false;
    }
    // These words have to match the ones the script compares mode with; one it does not know would
    // load the certificate but serve without TLS.
    const QString mode = tls == StartTls             ? QStringLiteral("starttls")
                         : tls == StartTlsInjecting ? QStringLiteral("inject")
                         : tls == ImplicitTls       ? QStringLiteral("implicit")
                                                    : QStringLiteral("plain");
    QStringList arguments{mode, m_dir.path(), QString::fromLatin1(password())};
    if (tls != NoTls)
        arguments << certificateFile << keyFile;
    if (!m_server.start(QStringLiteral("mail server"), m_dir.filePath(QStringLiteral("smtpserver.py")), kSmtpServerScript,
                        arguments)) {
        m_error = m_server.errorText();
        return false;
    }
    return true;
}

void LocalSmtpServer::stop()
{
    m_server.stop();
}

QList<LocalSmtpServer::Mail> LocalSmtpServer::mails() const
{
    QList<Mail> result;
    const QDir folder(m_dir.path());
    // The script numbers messages with leading zeros (0000.mail, 0001.mail), so sorting by name
    // gives the order of arrival.
    for (const QString &name : folder.entryList({QStringLiteral("*.mail")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // For login "u", sender "s" and recipient "r" the head is "u\ns\nr", so the first line
        // says 5. Reading exactly that many bytes leaves the file at the start of the content,
        // whatever line breaks that has.
        const int headSize = file.readLine().trimmed().toInt();
        const QList<QByteArray> head = file.read(headSize).split('\n');
        Mail mail;
        mail.login = head.value(0);
        mail.sender = head.value(1);
        mail.recipients = head.mid(2);
        mail.content = file.readAll();
        result.append(mail);
    }
    return result;
}

// The script looks for this file at each login, so a change counts from the next login on without
// a restart. Only its existence matters, not its content.
void LocalSmtpServer::setRejectLogins(bool reject)
{
    QFile flag(m_dir.filePath(QStringLiteral("reject")));
    if (reject)
        flag.open(QIODevice::WriteOnly);
    else
        flag.remove();
}

QList<QByteArray> LocalSmtpServer::commands() const
{
    QFile file(m_dir.filePath(QStringLiteral("commands.log")));
    // There is no log before the script has first run, which gives an empty list. The lines keep
    // their line endings.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines;
    while (!file.atEnd())
        lines.append(file.readLine());
    return lines;
}
