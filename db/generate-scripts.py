# Writes sqlite.sql, postgresql.sql and sqlserver.sql from one list of tables, so the three engines
# never drift apart. Run: python3 db/generate-scripts.py db
import sys
A='auto'; I='int'; M='money'; D='date'; B='bool'; BLOB='blob'
def T(n): return ('text', n)
# A word of the search index: compared code by code on every engine, so a range finds its starts.
def W(n): return ('word', n)
common_house = [('收件号',T(10)),('房屋地址',T(100)),('建筑面积',I),('房型',T(20)),('朝向',T(20)),('楼层',I)]
lease = [('ID',A)] + common_house + [('租金',M),('区域',T(20)),('竣工日期',D),('产权证号',T(50)),('房屋设施',T(200)),
 ('装修情况',T(100)),('交通情况',T(100)),('周围环境',T(200)),('联系人',T(50)),('联系电话一',T(40)),('联系电话二',T(40)),
 ('联系人身份证号',T(17)),('出租方备注',T(200)),('编辑人',T(20)),('编辑日期',D),('承租人姓名',T(20)),('承租人联系电话',T(20)),
 ('承租人身份证号码',T(20)),('承租价格',M),('承租日期',D),('承租截止日期',D),('承租方备注',T(200)),('状态位',T(6)),
 ('受理人',T(20)),('受理日期',D),('合同号',T(20)),('佣金金额',M),('跟踪报警标志',B),('跟踪报警日期',D),
 ('编辑人代码',T(20)),('受理人代码',T(20))]
sale = [('ID',A)] + common_house + [('产别',T(20)),('售价',M),('区域',T(20)),('竣工日期',D),('使用年限',I),('产权证号',T(50)),
 ('房屋设施',T(200)),('装修情况',T(100)),('交通情况',T(100)),('周围环境',T(200)),('联系人',T(50)),('联系电话一',T(40)),
 ('联系电话二',T(40)),('联系人身份证号',T(17)),('出租方备注',T(200)),('编辑人',T(20)),('编辑日期',D),('购买人姓名',T(20)),
 ('购买人联系电话',T(20)),('购买人身份证号码',T(20)),('购买价格',M),('购买日期',D),('购买方备注',T(200)),('状态位',T(6)),
 ('受理人',T(20)),('受理日期',D),('合同号',T(20)),('佣金金额',M),('编辑人代码',T(20)),('受理人代码',T(20))]
def demand(amount):
    return [('ID',A)] + common_house + [(amount,M),('区域',T(20)),('房屋设施',T(200)),('装修情况',T(100)),('交通情况',T(100)),
     ('周围环境',T(200)),('联系人',T(50)),('联系电话一',T(40)),('联系电话二',T(40)),('联系人身份证号',T(17)),('备注',T(200)),
     ('编辑人',T(20)),('编辑日期',D),('编辑人代码',T(20))]
audit = [('编号',A),('操作时间',T(19)),('用户代码',T(20)),('操作人',T(20)),('工作站',T(64)),('业务',T(20)),
 ('表名',T(20)),('记录号',T(60)),('收件号',T(10)),('操作',T(10)),('变更内容',T(4000))]
photo = [('编号',A),('表名',T(20)),('记录ID',I),('序号',I),('封面',B),('图片',BLOB),('缩略图',BLOB),('宽度',I),
 ('高度',I),('字节数',I),('添加时间',T(19)),('用户代码',T(20))]
# (name, columns, primary key columns (non-auto), not-null key columns)
tables = [
 ('H_出租表', lease, []),
 ('H_出售表', sale, []),
 ('H_求租表', demand('租金'), []),
 ('H_求购表', demand('售价'), []),
 ('S_用户表', [('编号',A),('用户代码',T(20)),('用户口令',T(128)),('用户姓名',T(20)),('类型',T(10))], []),
 ('S_字典', [('TypeName',T(20)),('Value',T(50))], ['TypeName','Value']),
 ('S_参数表', [('编码',T(20)),('参数值',T(50))], ['编码']),
 ('S_收件单号', [('Billtype',T(10)),('BillNo',I)], ['Billtype']),
 ('S_企业信息', [('编码',T(10)),('企业名称',T(100)),('企业地址',T(100)),('联系电话',T(40)),('网址',T(100)),('电子邮件',T(100))], ['编码']),
 # The change log: one row per record a batch wrote, in the batch's transaction. 操作时间 is the
 # workstation's local time as "yyyy-MM-dd hh:mm:ss", so it sorts and compares alike on every engine.
 ('S_操作日志', audit, []),
 # The first index of the one search (word endings); empty since the gram index replaced it, kept
 # for older programs that still write it.
 ('S_检索表', [('检索词',W(8)),('类别',I),('记录ID',I)], ['类别','检索词','记录ID']),
 # The history of deals: one row each time a listing was let or sold (状态 成交, 结束 or 撤销), and
 # the commission shares of the deals not left wholly to their handling agent (分成数 > 0).
 ('S_成交记录', [('编号',A),('业务',T(4)),('记录ID',I),('收件号',T(10)),('成交日期',D),('受理人代码',T(20)),
  ('受理人',T(20)),('客户',T(20)),('成交价格',M),('佣金金额',M),('合同号',T(20)),('状态',T(4)),('结束日期',D),
  ('分成数',I)], []),
 ('S_佣金分成', [('编号',A),('成交编号',I),('用户代码',T(20)),('比例',M)], []),
 # Rights an administrator granted ('1') or withdrew ('0') for an operator; no row: the default.
 ('S_用户权限', [('用户代码',T(20)),('权限',T(20)),('允许',T(1))], ['用户代码','权限']),
 # Photos of the listings, kept apart from the wide rows so the list windows never read them:
 # the family's table and record, place in the strip, cover flag, the JPEG and its thumbnail.
 ('S_照片表', photo, []),
 # Follow-ups of the records of every family: when, by whom, how, what, when to call again; 已办 once a
 # later one of the same record is written; a viewing's follow-ups (one on each record) name it.
 ('S_跟进记录', [('编号',A),('表名',T(20)),('记录ID',I),('跟进时间',T(19)),('用户代码',T(20)),('方式',T(10)),
  ('内容',T(500)),('下次日期',D),('已办',I),('带看编号',I)], []),
 # Viewings of a listing by a demand's client: planned time, agent, outcome (满意, 一般, 不满意) and a note.
 ('S_带看记录', [('编号',A),('需求表名',T(20)),('需求ID',I),('房源表名',T(20)),('房源ID',I),('计划时间',T(16)),
  ('用户代码',T(20)),('结果',T(10)),('备注',T(200))], []),
]
# Tables whose key columns are only required, without a primary key.
no_primary_key = {'S_字典'}
without_rowid = {'S_检索表'}
# The index of the one search, kept by the program (SearchIndex writes the same statements): on the
# file an FTS4 table of grams per family (storing the folded text, through the program's two
# functions), on the servers one row a record (PostgreSQL: a GIN index of the grams' integer codes, which
# the server's function makes from the text, and what a found record's line shows). S_检索进度 lists the families still to index; a new database has none.
search_stems = ['出租表', '出售表', '求租表', '求购表']
def search_sqlite():
    out = []
    for stem in search_stems:
        out.append(f'CREATE VIRTUAL TABLE IF NOT EXISTS S_检索_{stem} USING fts4(文本, order=DESC, matchinfo=fts3, compress=lintara_search_document, uncompress=lintara_search_grams);')
    out.append('CREATE TABLE IF NOT EXISTS S_检索进度 (类别 INTEGER PRIMARY KEY, 已建至 INTEGER NOT NULL);')
    return out
def search_server(pg):
    if pg:
        return ["CREATE OR REPLACE FUNCTION lintara_grams(类别 integer, 文本 text) RETURNS integer[] LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS 'SELECT array(SELECT hashtext(substr(l, i, CASE WHEN ascii(substr(l, i, 1)) BETWEEN 48 AND 57 THEN 3 ELSE 2 END)) # $1 FROM unnest(string_to_array($2, chr(10))) l, generate_series(1, length(l)) i)';",
                'CREATE TABLE S_检索文 (\n    类别 integer NOT NULL,\n    记录ID integer NOT NULL,\n'
                '    收件号 varchar(20) COLLATE "C",\n    文本 text NOT NULL,\n    显示 text NOT NULL,\n'
                '    PRIMARY KEY (类别, 记录ID)\n);',
                'CREATE INDEX IX_检索文_检索词 ON S_检索文 USING gin (lintara_grams(类别, 文本));',
                'CREATE INDEX IX_检索文_收件号 ON S_检索文 (类别, 收件号);',
                'CREATE TABLE IF NOT EXISTS S_检索进度 (类别 integer PRIMARY KEY, 已建至 integer NOT NULL);']
    return ['CREATE TABLE S_检索文 (\n    类别 int NOT NULL,\n    记录ID int NOT NULL,\n'
            '    收件号 nvarchar(20) COLLATE Latin1_General_100_BIN2,\n    文本 nvarchar(max) NOT NULL,\n'
            '    PRIMARY KEY (类别, 记录ID)\n);',
            'CREATE INDEX IX_检索文_收件号 ON S_检索文 (类别, 收件号);',
            "IF OBJECT_ID(N'S_检索进度', N'U') IS NULL CREATE TABLE S_检索进度 (类别 int PRIMARY KEY, 已建至 int NOT NULL);"]
assert len(lease)==38 and len(sale)==37 and len(demand('x'))==21
indexes = [('IX_出租表_编辑日期','H_出租表','编辑日期'),('IX_出租表_跟踪报警日期','H_出租表','跟踪报警日期'),
 ('IX_出售表_编辑日期','H_出售表','编辑日期'),('IX_求租表_编辑日期','H_求租表','编辑日期'),
 ('IX_求购表_编辑日期','H_求购表','编辑日期'),('IX_字典_TypeName','S_字典','TypeName'),
 ('IX_操作日志_操作时间','S_操作日志','操作时间'),
 # The results pages read deals by 受理日期 from these alone, never from the wide rows.
 ('IX_出租表_受理日期','H_出租表','受理日期, 状态位, 受理人, 佣金金额'),
 ('IX_出售表_受理日期','H_出售表','受理日期, 状态位, 受理人, 佣金金额'),
 ('IX_成交记录_成交日期','S_成交记录','成交日期, 状态, 业务, 受理人代码, 受理人, 佣金金额, 分成数'),
 ('IX_成交记录_记录ID','S_成交记录','记录ID, 业务, 状态'),('IX_佣金分成_成交编号','S_佣金分成','成交编号'),
 # One agent's registrations of a period, counted from these alone.
 ('IX_出租表_编辑人','H_出租表','编辑人, 编辑日期'),('IX_出售表_编辑人','H_出售表','编辑人, 编辑日期'),
 ('IX_求租表_编辑人','H_求租表','编辑人, 编辑日期'),('IX_求购表_编辑人','H_求购表','编辑人, 编辑日期'),
 ('IX_照片表_记录','S_照片表','表名, 记录ID, 序号'),
 # The deal list in its own order and each listing's address by ID; the stock by state and day.
 ('IX_成交记录_明细','S_成交记录','成交日期, 收件号, 业务, 编号, 状态, 记录ID, 受理人代码, 受理人, 客户, 成交价格, 佣金金额, 分成数'),
 ('IX_出租表_明细','H_出租表','ID, 房屋地址, 区域, 房型'),('IX_出售表_明细','H_出售表','ID, 房屋地址, 区域, 房型'),
 ('IX_出租表_库存','H_出租表','状态位, 编辑日期, 受理日期, 区域, 房型'),
 ('IX_出售表_库存','H_出售表','状态位, 编辑日期, 受理日期, 区域, 房型'),
 ('IX_跟进记录_记录','S_跟进记录','表名, 记录ID, 跟进时间'),('IX_跟进记录_到期','S_跟进记录','用户代码, 已办, 表名, 下次日期'),
 ('IX_跟进记录_跟进时间','S_跟进记录','跟进时间, 用户代码'),('IX_带看记录_房源','S_带看记录','房源表名, 房源ID'),
 ('IX_带看记录_需求','S_带看记录','需求表名, 需求ID'),('IX_带看记录_计划时间','S_带看记录','计划时间, 用户代码')]
# The duplicate question compares telephone numbers and addresses without blanks and punctuation;
# the program (CompareKeys) writes the same expressions and the same lists.
phone_noise = [' ', '\u3000', '-', '—', '(', ')', '（', '）', '+']
# (SQLite parses an expression nested much deeper than this no more.)
address_noise = [' ', '\u3000', '-', '—', '_', ',', '.', '，', '。', '、', '(', ')', '（', '）', '#', '/', '·', '：']
def key_sql(column, noise):
    sql = column
    for n in noise:
        sql = f"REPLACE({sql}, {q(n)}, '')"
    return sql
# 配对 compares 状态位 and 区域 trimmed (RecordMatcher writes the same indexes); SQL Server indexes
# no expressions and keeps plain ones.
def match_indexes(engine):
    if engine == 'sqlserver':
        return [f'CREATE INDEX IX_{s}_配对 ON H_{s} (状态位, 区域, 房型);' for s in ['出租表', '出售表']]
    e = (lambda x: f'({x})') if engine == 'pg' else (lambda x: x)
    out = []
    for s in ['出租表', '出售表']:
        out.append(f'CREATE INDEX IX_{s}_配对 ON H_{s} ({e("TRIM(状态位)")}, {e("TRIM(区域)")}, {e("房型")});')
        out.append(f'CREATE INDEX IX_{s}_配对房型 ON H_{s} ({e("TRIM(状态位)")}, {e("房型")});')
    for s in ['求租表', '求购表']:
        a, k = e("COALESCE(TRIM(区域), '')"), e("COALESCE(房型, '')")
        out.append(f'CREATE INDEX IX_{s}_配对 ON H_{s} ({a}, {k});')
    return out
def key_indexes(pg):
    # A demand names 区域 and 房型 or leaves them empty (the program's 配对 of a listing).
    out = []
    for short, table, address in [('出租表','H_出租表',True),('出售表','H_出售表',True),('求租表','H_求租表',False),('求购表','H_求购表',False)]:
        keys = [('电话一键', key_sql('联系电话一', phone_noise)), ('电话二键', key_sql('联系电话二', phone_noise))]
        if address:
            keys.append(('地址键', key_sql('房屋地址', address_noise)))
        for name, expr in keys:
            out.append(f'CREATE INDEX IX_{short}_{name} ON {table} ({"(" + expr + ")" if pg else expr});')
    return out
# S_字典 has no primary key: the maintenance window may hold a value twice and tells rows apart by the pair.
dict_rows = {
 '区域': ['西湖区','上城区','拱墅区','滨江区','萧山区','余杭区','临平区','钱塘区'],
 '房型': ['一室零厅','一室一厅','两室一厅','两室两厅','三室一厅','三室两厅','四室两厅','复式','别墅','店面'],
 '朝向': ['朝南','朝北','朝东','朝西','南北','东西','东南','西南'],
 '装修情况': ['毛坯','简单装修','中等装修','精装修','豪华装修'],
 '房屋设施': ['水','电','煤气','暖气','有线电视','宽带','电话','空调','热水器','洗衣机','冰箱','家具'],
 '周围环境': ['学校','幼儿园','医院','超市','菜场','银行','公园','公交站','地铁站','商场'],
 '产权证号头': ['杭房权证西字第','杭房权证上字第','杭房权证拱字第','杭房权证滨字第','杭房权证萧字第','杭房权证余字第'],
 '产别': ['商品房','房改房','经济适用房','私房','公房','集资房'],
 '跟进方式': ['电话','面谈','短信','带看','其他'],
}
# SchemaVersion: the schema version of this script; the program brings an older database up to it.
schema_version = 13
params = [('PrintModal','Preview'),('CCYJ','2'),('CZYJ','50'),('QZQGYJ','10'),('AJYJ','1'),('DLXSYJ','3'),('DBZQF','1'),('DisPlayTel','1'),('PDJG','15'),('PDMJ','20'),('ZPXE','2048'),('GJTS','15'),('SchemaVersion',str(schema_version))]
bills = [('A',1),('B',1),('E',1)]
company = ('01','恒信房屋中介服务有限公司','杭州市西湖区文三路168号','0571-88123456','http://www.hengxinfw.com.cn','service@hengxinfw.com.cn')

def q(s): return "'" + s.replace("'","''") + "'"

def sqlite():
    out = ['-- Lintara database for the local file (SQLite / SQLCipher).',
           '-- Text sizes, whole numbers, amounts, dates and yes/no values are checked here, because SQLite',
           '-- itself stores any value in any column.', '']
    for name, cols, pk in tables:
        lines = []
        for c, k in cols:
            if k == A:
                lines.append(f'    {c} INTEGER PRIMARY KEY AUTOINCREMENT')
            elif k == I:
                nn = ' NOT NULL' if c in pk else ''
                lines.append(f"    {c} INTEGER{nn} CHECK (typeof({c}) IN ('integer', 'null'))")
            elif k == M:
                lines.append(f"    {c} DECIMAL(19,4) CHECK (typeof({c}) IN ('integer', 'real', 'null'))")
            elif k == D:
                lines.append(f"    {c} DATE CHECK ({c} IS NULL OR (typeof({c}) = 'text' AND length({c}) = 10 AND date({c}, '+0 days') IS {c}))")
            elif k == B:
                lines.append(f'    {c} BOOLEAN DEFAULT 0 CHECK ({c} IN (0, 1))')
            elif k == BLOB:
                lines.append(f"    {c} BLOB CHECK (typeof({c}) IN ('blob', 'null'))")
            else:
                nn = ' NOT NULL' if c in pk else ''
                lines.append(f"    {c} VARCHAR({k[1]}){nn} CHECK (typeof({c}) IN ('text', 'null') AND length({c}) <= {k[1]})")
        if pk and name not in no_primary_key:
            lines.append(f'    PRIMARY KEY ({", ".join(pk)})')
        tail = ' WITHOUT ROWID' if name in without_rowid else ''
        out.append(f'CREATE TABLE {name} (\n' + ',\n'.join(lines) + f'\n){tail};\n')
    for ix, t, c in indexes:
        out.append(f'CREATE INDEX {ix} ON {t} ({c});')
    out += match_indexes('sqlite')
    out += key_indexes(False)
    out += search_sqlite()
    out.append('')
    return out

def server(pg):
    out = []
    if pg:
        out += ['-- Lintara database on PostgreSQL. Names are written unquoted, as the program writes them,',
                '-- so PostgreSQL folds their Latin letters to lower case ("ID" is stored as id).', '']
    else:
        out += ['-- Lintara database on SQL Server. Texts are Unicode (nvarchar); ANSI_WARNINGS make an',
                '-- over-long text fail instead of being cut.', '', 'SET ANSI_WARNINGS ON;', '']
    for name, cols, pk in tables:
        lines = []
        for c, k in cols:
            if k == A:
                lines.append(f'    {c} serial PRIMARY KEY' if pg else f'    {c} int IDENTITY(1,1) PRIMARY KEY')
            elif k == I:
                nn = ' NOT NULL' if c in pk else ''
                lines.append(f'    {c} integer{nn}' if pg else f'    {c} int{nn}')
            elif k[0] == 'word':
                lines.append(f'    {c} varchar({k[1]}) COLLATE "C" NOT NULL' if pg
                             else f'    {c} nvarchar({k[1]}) COLLATE Latin1_General_100_BIN2 NOT NULL')
            elif k == M:
                lines.append(f'    {c} numeric(19,4)' if pg else f'    {c} money')
            elif k == D:
                lines.append(f'    {c} date')
            elif k == B:
                lines.append(f'    {c} boolean DEFAULT false' if pg else f'    {c} bit DEFAULT 0')
            elif k == BLOB:
                lines.append(f'    {c} bytea' if pg else f'    {c} varbinary(max)')
            else:
                nn = ' NOT NULL' if c in pk else ''
                lines.append(f'    {c} varchar({k[1]}){nn}' if pg else f'    {c} nvarchar({k[1]}){nn}')
        if pk and name not in no_primary_key:
            lines.append(f'    PRIMARY KEY ({", ".join(pk)})')
        out.append(f'CREATE TABLE {name} (\n' + ',\n'.join(lines) + '\n);\n')
    for ix, t, c in indexes:
        out.append(f'CREATE INDEX {ix} ON {t} ({c});')
    out += match_indexes('pg' if pg else 'sqlserver')
    if pg:
        out += key_indexes(True)
    out += search_server(pg)
    out.append('')
    return out

def seeds(nprefix):
    s = lambda v: (nprefix + q(v))
    out = ['-- Bill-number counters: "A" lease, "B" sale, "E" rent and purchase demands.']
    for t, n in bills:
        out.append(f'INSERT INTO S_收件单号 (Billtype, BillNo) VALUES ({s(t)}, {n});')
    out += ['', '-- System parameters; the program updates them but never inserts them.']
    for k, v in params:
        out.append(f'INSERT INTO S_参数表 (编码, 参数值) VALUES ({s(k)}, {s(v)});')
    out += ['', '-- The agency\'s company profile.',
            'INSERT INTO S_企业信息 (编码, 企业名称, 企业地址, 联系电话, 网址, 电子邮件) VALUES (' + ', '.join(s(v) for v in company) + ');',
            '', '-- Pick lists.']
    for t, vals in dict_rows.items():
        for v in vals:
            out.append(f'INSERT INTO S_字典 (TypeName, Value) VALUES ({s(t)}, {s(v)});')
    out.append('')
    return out

def write(path, lines):
    open(path, 'w', encoding='utf-8').write('\n'.join(lines) + '\n')

root = sys.argv[1]
write(root + '/sqlite.sql', sqlite() + ['BEGIN;'] + seeds('') + ['COMMIT;'])
write(root + '/postgresql.sql', server(True) + seeds(''))
write(root + '/sqlserver.sql', server(False) + seeds('N'))
