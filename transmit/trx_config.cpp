/*
 * Fills a machine's settings in two layers: defaults() gives the fields their built-in values,
 * then Read() writes over those whose keys an INI file holds. The order matters, because the
 * KeyReader methods leave a field alone when its key is absent, and the numeric fields have no
 * value before defaults() runs. The two send rules in turn depend on the program end text, so that
 * is read first.
 */
#include "transmit/trx_config.hpp"

#include <string>

#include "transmit/decimal.hpp"
#include "transmit/dir_scan.hpp"

namespace transmit {

namespace {

// Section names must match the text of the settings file; a changed name would make its keys look
// absent and leave their fields untouched.
constexpr const char* general = "PARAMETRI GENERALI";
constexpr const char* serial = "TRASMISSIONE SERIALE";
constexpr const char* disk = "TRASMISSIONE SU DISCO";
constexpr const char* format = "FORMATO PROGRAMMA";
constexpr const char* advanced = "CONFIGURAZIONE AVANZATA";
constexpr const char* remote = "REMOTO";
constexpr const char* serial_options = "OPZIONI TX SERIALE";
constexpr const char* renumbering = "RINUMERAZIONE";

// Readers of one key; an absent key leaves the value as it is. Each returns whether it was present.
struct KeyReader {
  IniFile& ini;

  // An empty value counts as found: it empties `out` and sets the flag to 0. So an empty "fine
  // riga" turns has_line_end, 1 by default, to 0, while an absent one leaves both the text and the
  // flag.
  bool Text(const char* section, const char* key, Stringa& out, uint8_t* presence = nullptr) {
    Stringa value;
    if (!ini.Lookup(section, key, value)) return false;
    out = value;
    if (presence) *presence = !value.Empty();
    return true;
  }
  bool Number(const char* section, const char* key, int& out) {
    Stringa value;
    if (!ini.Lookup(section, key, value)) return false;
    out = DecimalValue(value.View());
    return true;
  }
  bool Flag(const char* section, const char* key, uint8_t& out) {
    int n = 0;
    if (!Number(section, key, n)) return false;
    out = n != 0;
    return true;
  }
  // The first byte of the value; an empty value gives '\0'.
  bool Char(const char* section, const char* key, char& out) {
    Stringa value;
    if (!ini.Lookup(section, key, value)) return false;
    out = value.Text()[0];
    return true;
  }
};

// "COM<n>" gives n - 1; a value that gives no index of 0 or more gives -1.
int PortIndex(const Stringa& value) {
  // Keeps substr(3) within the text and leaves it at least one character. The first three are not
  // compared with anything: "COM3" gives 2, "COM0" gives -1.
  if (value.Length() < 4) return -1;
  int index = DecimalValue(value.View().substr(3)) - 1;
  return index < 0 ? -1 : index;
}

// The "manda prima"/"manda dopo" rule: with a list in use, an absent text becomes the program end
// text, a non-empty one is taken, an empty one sets nothing. An unset switch empties both texts.
void ReadSendRule(KeyReader& keys, const char* list_key, const char* text_key, const Stringa& program_end,
                  Stringa& list, Stringa& text, uint8_t& on) {
  keys.Text(advanced, list_key, list);
  Stringa value;
  // Looked up into its own variable since absent and empty mean different things. With "fine
  // prima" set to "M30" and program end "%", a missing "manda prima" gives "%" and on = 1; an
  // empty one gives on = 0.
  const bool present = keys.ini.Lookup(advanced, text_key, value);
  on = 0;
  if (!list.Empty()) {
    if (!present) {
      text = program_end;
      on = 1;
    } else if (!value.Empty()) {
      text = value;
      on = 1;
    }
  }
  if (!on) {
    list = "";
    text = "";
  }
}

}  // namespace

TrxConfig::TrxConfig(const char* machine) {
  defaults();
  ReadFile(SettingsFile(machine).Text());
}

Stringa TrxConfig::SettingsFile(const char* machine, bool* exists) {
  std::string wanted = std::string(machine ? machine : "") + ".TRX";
  // For machine "line1" an existing "LINE1.trx" is returned under that name; with no match the
  // result is "line1.TRX". A null machine makes the wanted name ".TRX".
  std::string found = FindFileNoCase("", wanted);
  if (exists) *exists = !found.empty();
  return Stringa(std::string_view(found.empty() ? wanted : found));
}

void TrxConfig::defaults() {
  show_ascii = disk_transfer = multiple_transfer = 0;
  port = 0;
  baud = 1200;
  parity = 'E';
  data_bits = 7;
  stop_bits = 1;
  xonxoff = 0;
  rtscts = dtrdsr = 0;
  name_format = "#4";
  extension = "NC";
  disk_folder = "A:\\";
  head = tail = "";
  program_start = "%$13$10";
  program_end = "%";
  line_start = "";
  line_end = "$13$10";
  ignore = ignore_rx = ignore_line = "";
  max_length = 9999;
  timeout_s = 5;
  // Each flag must agree with its text above, since Read changes it only when the key is present:
  // head and tail are empty, hence 0.
  has_head = has_tail = 0;
  has_program_start = has_program_end = 1;
  has_line_start = 0;
  has_line_end = 1;
  end_before = send_before = end_after = send_after = "";
  send_before_on = send_after_on = 0;
  colon_to_o = 0;
  ask_program_number = 0;
  comment_file = "";
  command_start = "TX";
  comment_start = "(";
  comment_end = ")";
  number_start = ":";
  name_start = "(NOME ";
  name_end = ")";
  search_root = "C:\\";
  upload_folder = "C:\\";
  notify_control = 1;
  remote_wait_s = 0;
  dot_char = '.';
  number_char = '#';
  blank_char = ' ';
  backslash_char = '\\';
  all_char = '*';
  // ASCII DC1 and DC3, the usual XON and XOFF codes.
  xon = 17;
  xoff = 19;
  wait_xon = 0;
  number_prefix = 'N';
  number_suffix = ' ';
  slashed_block = 0;
  ignore_lines = ":";
  references = 0;
  max_line_number = 99999;
}

void TrxConfig::ReadFile(const char* path) {
  IniFile ini;
  // A file that does not open leaves the current values as they are. Read does not restore
  // defaults, so a second file adds to the first.
  if (!ini.Open(path)) return;
  Read(ini);
}

void TrxConfig::Read(IniFile& ini) {
  KeyReader keys{ini};
  keys.Flag(general, "mostra ascii", show_ascii);
  keys.Flag(general, "tras. su disco", disk_transfer);
  keys.Flag(general, "tras. multipla", multiple_transfer);

  Stringa port_value;
  // The test keeps the default: PortIndex of an empty text would put -1 in port when the key is
  // absent.
  if (keys.Text(serial, "porta", port_value)) port = PortIndex(port_value);
  keys.Number(serial, "baud", baud);
  keys.Char(serial, "parita", parity);
  keys.Number(serial, "bit dati", data_bits);
  keys.Number(serial, "bit stop", stop_bits);
  keys.Flag(serial, "xonxoff", xonxoff);
  // Read as numbers, not flags, because the values 2 and 3 must stay distinct.
  keys.Number(serial, "rtscts", rtscts);
  keys.Number(serial, "dtrdsr", dtrdsr);

  keys.Text(disk, "formato nome", name_format);
  keys.Text(disk, "estensione", extension);

  keys.Text(format, "testa", head, &has_head);
  keys.Text(format, "coda", tail, &has_tail);
  keys.Text(format, "inizio programma", program_start, &has_program_start);
  keys.Text(format, "fine programma", program_end, &has_program_end);
  keys.Text(format, "inizio riga", line_start, &has_line_start);
  keys.Text(format, "fine riga", line_end, &has_line_end);
  keys.Text(format, "ignora", ignore);
  keys.Text(format, "ignoraRx", ignore_rx);
  keys.Text(format, "ignora riga", ignore_line);
  keys.Number(format, "maxlen", max_length);
  keys.Number(format, "time out", timeout_s);

  // Needs program_end from the file already in place, as a missing "manda prima" copies it.
  ReadSendRule(keys, "fine prima", "manda prima", program_end, end_before, send_before, send_before_on);
  ReadSendRule(keys, "fine dopo", "manda dopo", program_end, end_after, send_after, send_after_on);
  keys.Flag(advanced, "cambia due punti", colon_to_o);
  keys.Flag(advanced, "chiedi num. prog", ask_program_number);
  keys.Text(advanced, "file commenti", comment_file);

  keys.Text(remote, "inizio comandi", command_start);
  keys.Text(remote, "inizio commento", comment_start);
  keys.Text(remote, "fine commento", comment_end);
  keys.Text(remote, "inizio num. prog.", number_start);
  keys.Text(remote, "inizio nome", name_start);
  keys.Text(remote, "fine nome", name_end);
  keys.Text(remote, "dir. inizio ricerca", search_root);
  keys.Text(remote, "dir. scarico", upload_folder);
  keys.Flag(remote, "notifica CN", notify_control);
  keys.Number(remote, "attesa remoto", remote_wait_s);
  // An absent key keeps the default character, but an empty value stores '\0'.
  keys.Char(remote, "punto", dot_char);
  keys.Char(remote, "diesis", number_char);
  keys.Char(remote, "spazio", blank_char);
  keys.Char(remote, "backslash", backslash_char);
  keys.Char(remote, "asterisco", all_char);

  keys.Number(serial_options, "xon", xon);
  keys.Number(serial_options, "xoff", xoff);
  keys.Flag(serial_options, "aspetta xon", wait_xon);

  keys.Char(renumbering, "car.prima num.", number_prefix);
  keys.Char(renumbering, "car.dopo num.", number_suffix);
  keys.Flag(renumbering, "blocco barrato", slashed_block);
  keys.Text(renumbering, "ignora righe", ignore_lines);
  keys.Flag(renumbering, "riferimenti", references);
  keys.Number(renumbering, "massimo num. riga", max_line_number);
}

}  // namespace transmit
