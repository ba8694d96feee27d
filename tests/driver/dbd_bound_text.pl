#!/usr/bin/perl
# Bound text parameters from Perl's DBD::Firebird (Debian's
# libdbd-firebird-perl) against a real server, through both bindings, each
# declared by its committed script in a database of its own.
#
#   SERVER_TEST_CLIENT="perl dbd_bound_text.pl" run_server_tests.sh ... ISQL LEGACY.sql UDR.sql
#
# (run_server_tests.sh gives FB_SERVER_ADDRESS, ISC_USER, ISC_PASSWORD and
# TMPDIR.) DBD::Firebird binds a text as the type the server describes for the
# parameter, and pads a CHAR(n) with blanks to n: a legacy CSTRING argument is
# described as CHAR(n), so a bare ? receives the text and its padding. A cast
# to VARCHAR mends it; a UDR's VARCHAR argument does not have it.
use strict;
use warnings;
use DBI;
use Digest::MD5 qw(md5_hex);

my ($isql, $legacy_script, $udr_script) = @ARGV;
die "usage: $0 ISQL LEGACY.sql UDR.sql\n" unless $udr_script;
my ($host, $port) = split m{/}, $ENV{FB_SERVER_ADDRESS};
my ($user, $password) = @ENV{qw(ISC_USER ISC_PASSWORD)};

sub database {    # a new database over TCP, declared by the script in one transaction
    my ($name, $script) = @_;
    my $path = "$ENV{TMPDIR}/$name.fdb";
    my $dsn = "$host/$port:$path";
    open(my $in, '|-', $isql, '-q', '-b', '-ch', 'UTF8') or die "$isql: $!";
    print $in "CREATE DATABASE '$dsn' DEFAULT CHARACTER SET UTF8;\nSET AUTODDL OFF;\nINPUT '$script';\nCOMMIT;\n";
    close($in) or die "cannot create $dsn with $script\n";
    return $path;
}

my %db = (legacy => database('legacy', $legacy_script), udr => database('udr', $udr_script));
my $failures = 0;
for my $charset (qw(UTF8 NONE)) {
    for my $binding (qw(legacy udr)) {
        my $dbh = DBI->connect("dbi:Firebird:db=$db{$binding};host=$host;port=$port;ib_charset=$charset",
            $user, $password, { RaiseError => 1, PrintError => 0, AutoCommit => 1 });
        # The known behaviour of a legacy declaration: 'abc' and blanks to
        # the described length, CSTRING(32765) as CHAR(32765) or, from UTF8,
        # an ISO8859_1 one as CHAR(8191) (8,191 characters of 4 bytes).
        my $legacy = $binding eq 'legacy';
        my $padded_to = $charset eq 'UTF8' ? 8191 : 32765;
        my $md5 = md5_hex('abc');
        # [SQL, expected answer with 'abc' bound]
        my @cases = (
            ['SELECT stringlength(?) FROM RDB$DATABASE', $legacy ? $padded_to : 3],
            ['SELECT stringlength(CAST(? AS VARCHAR(100))) FROM RDB$DATABASE', 3],
            # A text result too: encryptmd5's argument is CHARACTER SET NONE, CHAR(32765) from either.
            ['SELECT encryptmd5(?) FROM RDB$DATABASE', $legacy ? md5_hex('abc' . ' ' x 32762) : $md5],
            ['SELECT encryptmd5(CAST(? AS VARCHAR(100))) FROM RDB$DATABASE', $md5],
        );
        for my $c (@cases) {
            my ($sql, $expected) = @$c;
            my ($got) = $dbh->selectrow_array($sql, undef, 'abc');
            my $ok = defined $got && $got eq $expected;
            printf "%s %-4s %-6s %s: %s%s\n", $ok ? 'ok  ' : 'FAIL', $charset, $binding, $sql,
                $got // 'NULL', $ok ? '' : " (expected $expected)";
            $failures++ unless $ok;
        }
        $dbh->disconnect;
    }
}
exit($failures ? 1 : 0);
